/*
 * Assembles the HTML person page from a sheet model. BuildSheetPage loads the PGR_ template pieces
 * section by section, removes link markup for relatives and parents that have no page, and fills
 * each piece's placeholders with HTML-escaped line texts and links. Links come from the book's
 * file list when one is given, otherwise from the pages present in the page folder.
 * BuildPersonHtmlPage chains model building, page assembly and the to-top text, and returns the
 * page together with its shown source marks.
 */
#include "views/person/person_sheet_page.h"

#include "core/html_book_files.h"
#include "core/html_placeholders.h"
#include "core/sort_keys.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "kernel/html_templates.h"

#include <filesystem>
#include <system_error>

namespace tavlo {

namespace {

// A line's text for the page: trimmed, made safe, each line break a "<br>".
std::string LineText(const TSheetBlock& block, ESheetLineRole role)
{
    const TSheetLine* line = block.Line(role);
    // Escaping comes before line breaks become "<br>", so the inserted tags stay markup while any
    // markup in the person's text is escaped.
    return line ? ReplaceAll("\n", "<br>", HtmlText(Trim(line->Text)), true) : std::string();
}

// The link to a person's page: in a book, when the book has the page;
// otherwise when the page lies in the page folder.
std::string PersonLink(int32_t persId, const TSheetPageOptions& options)
{
    // Numbers below 1 stand for no person, so they never get a link.
    if (persId < 1)
        return {};
    // A book decides by its own page list alone; the page folder is consulted only without a book.
    if (options.Files)
        return options.Files->HasPersonPage(persId) ? "PGR" + std::to_string(persId) + ".html" : std::string();
    return PersonPageLink(persId, options.PageFolder);
}

// The block's multimedia objects, each a filled item piece.
std::string LinkedItems(const TSheetBlock& block, const TSheetPageOptions& options,
                        const std::function<std::string()>& itemPiece)
{
    std::string items;
    // itemPiece is called once per media line, so every item fills a fresh copy of the piece; the
    // link is the book's name for the stored file, or the line's own link when there is no book.
    for (const TSheetLine& line : block.Lines)
        if (line.Role == ESheetLineRole::Media)
            items += FillPlaceholders(
                itemPiece(),
                {{"[#LinkedStuff.File]", options.Files ? options.Files->MediaLink(line.File) : HtmlLink(line.Link)},
                 {"[#LinkedStuff]", HtmlText(line.Text)}});
    return items;
}

// The links of a piece that lead nowhere are taken out of the markup, so
// that the name stands without an empty link.
std::string WithoutLink(std::string piece, const std::string& linked, const std::string& plain)
{
    // The search resumes after the inserted plain text, so a replacement is never scanned again.
    for (std::size_t at = piece.find(linked); at != std::string::npos; at = piece.find(linked, at + plain.size()))
        piece.replace(at, linked.size(), plain);
    return piece;
}

std::string PartnerPiece(std::string piece, const TSheetBlock& block, bool father, const TSheetPageOptions& options,
                         const std::function<std::string()>& itemPiece)
{
    const std::string side = father ? "Vater" : "Mutter";
    const std::string parents = father ? "VatersEltern" : "MuttersEltern";
    const TSheetLine* name = block.Line(ESheetLineRole::Name);
    // The name line's tag gives the partner's own page and the parents line's tag gives the
    // parents' page; the latter only decides whether the parents' link markup stays.
    const std::string link = name ? PersonLink(name->Tag, options) : std::string();
    const TSheetLine* parentsLine = block.Line(ESheetLineRole::Parents);
    const std::string parentsLink = parentsLine ? PersonLink(parentsLine->Tag, options) : std::string();
    // Templates write the parents' link with or without bold; either goes.
    if (parentsLink.empty())
        for (const std::string& bold : {std::string(), std::string("<b>")})
            piece = WithoutLink(piece,
                                "class=\"z\">" + bold + "<a href=\"[#" + parents + ".html]\">[#" + parents + "]</a>" +
                                    (bold.empty() ? "" : "</b>"),
                                "class=\"z\">[#" + parents + "]");
    // A partner without a page keeps the name but loses the link around it.
    if (link.empty())
        piece = father ? WithoutLink(piece, "class=\"p\"><b><a href=\"[#VatersEltern.html]\">[#Vater]</a></b>",
                                     "class=\"p\">[#Vater]")
                       : WithoutLink(piece, "class=\"p\"><b><a href=\"[#MuttersEltern.html]\">[#Mutter]</a></b>",
                                     "class=\"p\"><b>[#Mutter]</b>");
    // Filling comes after the stripping above, whose patterns match raw placeholders that filling
    // would replace; the ".html" placeholder here receives the partner's own page link.
    return FillPlaceholders(piece, {
                                       {"[#" + side + "]", LineText(block, ESheetLineRole::Name)},
                                       {"[#" + parents + ".html]", HtmlLink(link)},
                                       {"[#" + parents + "]", LineText(block, ESheetLineRole::Parents)},
                                       {"[#" + side + "Geburt]", LineText(block, ESheetLineRole::Birth)},
                                       {"[#" + side + "Tod]", LineText(block, ESheetLineRole::Death)},
                                       {"[#" + side + "Kommentare]", LineText(block, ESheetLineRole::Text)},
                                       {std::string("[#AllLinkedStuff") + (father ? "Father]" : "Mother]"),
                                        LinkedItems(block, options, itemPiece)},
                                   });
}

std::string ChildPiece(std::string piece, const TSheetBlock& block, bool alone, const TSheetPageOptions& options,
                       const std::function<std::string()>& itemPiece)
{
    const TSheetLine* name = block.Line(ESheetLineRole::Name);
    const std::string link = name ? PersonLink(name->Tag, options) : std::string();
    // Only the person alone shows and links parents; a child in a family gets an empty parents
    // placeholder and plain markup.
    const TSheetLine* parents = block.Line(ESheetLineRole::Parents);
    // The person alone links the parents' page only where there is one: a
    // book without the parents leaves their names plain.
    const std::string parentsLink = alone && parents ? PersonLink(parents->Tag, options) : std::string();
    // Without a parents' page the link around the parents' names is taken out, which is always the
    // case for a child in a family.
    if (parentsLink.empty())
        piece = WithoutLink(piece, "class=\"p\"><p><a href=\"[#KindEltern.html]\">[#KindEltern]</a></p>",
                            "class=\"p\">[#KindEltern]");
    if (link.empty())
        piece = WithoutLink(piece, "class=\"p\"><b><a href=\"[#Kind.html]\">[#Kind]</a></b>",
                            "class=\"p\"><b>[#Kind]</b>");
    return FillPlaceholders(piece, {
                                       {"[#Kind]", LineText(block, ESheetLineRole::Name)},
                                       {"[#Kind.html]", HtmlLink(link)},
                                       {"[#KindGeburt]", LineText(block, ESheetLineRole::Birth)},
                                       {"[#KindTod]", LineText(block, ESheetLineRole::Death)},
                                       {"[#KindKommentare]", LineText(block, ESheetLineRole::Text)},
                                       {"[#KindEltern]", alone ? LineText(block, ESheetLineRole::Parents) : ""},
                                       {"[#KindEltern.html]", HtmlLink(parentsLink)},
                                       {"[#AllLinkedStuffChild]", LinkedItems(block, options, itemPiece)},
                                   });
}

std::string MarriagePlaceholders(std::string piece, const TSheetBlock& block, const TSheetPageOptions& options,
                                 const std::function<std::string()>& itemPiece)
{
    return FillPlaceholders(piece, {
                                       {"[#HeiratD]", LineText(block, ESheetLineRole::Marriage)},
                                       {"[#Heiratskommentar]", LineText(block, ESheetLineRole::Text)},
                                       {"[#AnzahlKinder]", LineText(block, ESheetLineRole::ChildCount)},
                                       {"[#AllLinkedStuffFam]", LinkedItems(block, options, itemPiece)},
                                   });
}

// The name of a source's page: only letters, digits and "_", so a name
// from the data never leads out of the export folder.
std::string SourcePageName(const std::string& mark)
{
    return EscapeUmlautsForFileName(SourceNameOfMark(mark)) + ".html";
}

} // namespace

std::string PersonPageLink(int32_t persId, const std::string& pageFolder)
{
    if (persId < 1)
        return {};
    const std::string name = "PGR" + std::to_string(persId) + ".html";
    std::error_code error;
    const std::filesystem::path path =
        pageFolder.empty() ? std::filesystem::path(name) : std::filesystem::path(pageFolder) / name;
    // The error_code overload makes a missing or unreadable path answer with no link instead of
    // throwing.
    return std::filesystem::is_regular_file(path, error) ? name : std::string();
}

std::string BuildSheetPage(const TSheetModel& model, const TSheetPageOptions& options)
{
    // Without a given loader the pieces come from LoadHtmlTemplate.
    const TTemplateLoader load = options.Load ? options.Load : [](const std::string& scheme, const std::string& section) {
        return LoadHtmlTemplate(scheme, section);
    };
    // Every call loads the piece anew, so each family, child and source fills its own copy.
    const auto piece = [&](const char* section) { return load(options.Scheme, section); };
    const auto personItem = [&] { return piece("PGR_LinkedSPers"); };

    std::string page = FillPlaceholders(piece("PGR_Head"), {{"[#Seitentitel]", HtmlText(options.Title)},
                                                            {"[#FamilienKinder]", HtmlText(model.HeadText)}});
    for (const TSheetFamily& family : model.Families) {
        if (!family.Header.empty())
            page += FillPlaceholders(piece("PGR_FAMS"), {{"[#FAMS]", HtmlText(family.Header)}});
        std::string section = piece("PGR_Parent");
        // Both partners fill the same Parent section in turn, father side first, and the marriage
        // placeholders then complete it before it is appended once.
        section = PartnerPiece(section, family.Partners[0], true, options, personItem);
        section = PartnerPiece(section, family.Partners[1], false, options, personItem);
        page += MarriagePlaceholders(section, family.Marriage, options, [&] { return piece("PGR_LinkedSFam"); });
        for (const TSheetBlock& child : family.Children)
            page += ChildPiece(piece("PGR_Child"), child, false, options, personItem);
    }
    // The person alone is laid out with the child piece, with the parents shown and linked.
    if (model.Alone)
        page += ChildPiece(piece("PGR_Child"), model.Proband, true, options, personItem);
    // The heading depends on any cited mark, while the entries list only the shown ones, so the
    // heading can stand without entries.
    if (!model.CitedSources.empty()) {
        page += piece("PGR_SourceHEAD");
        // A book supplies the file it writes the source under, found by the bracket-free name;
        // otherwise the file name comes from SourcePageName.
        for (const std::string& source : model.ShownSources)
            page += FillPlaceholders(piece("PGR_Source"),
                                     {{"[#Source]", HtmlText(source)},
                                      {"[#Source.html]",
                                       HtmlLink(options.Files ? options.Files->SourcePageFile(SourceNameOfMark(source))
                                                              : SourcePageName(source))}});
    }
    page += piece("PGR_End");
    return page;
}

std::string WithToTopText(std::string page, const std::string& toTop)
{
    static const std::string Placeholder = "[#NachObenTXT]";
    // The search resumes past the inserted text, so a toTop that itself contains the placeholder
    // is inserted once rather than looping forever.
    for (std::size_t at = page.find(Placeholder); at != std::string::npos; at = page.find(Placeholder, at + toTop.size()))
        page.replace(at, Placeholder.size(), toTop);
    return page;
}

TPersonHtmlPage BuildPersonHtmlPage(TTavloImport& binding, const TIntArray& fams, int32_t persId, bool switchParents,
                                    const TSheetTextLookup& text, const TSheetPageOptions& options)
{
    TSheetModel model = BuildSheetModel(binding, fams, persId, switchParents, text);
    TPersonHtmlPage page;
    // The to-top text is filled only after the whole page is assembled, taken from the text lookup
    // with "Nach oben" as default.
    page.Page = WithToTopText(BuildSheetPage(model, options), text("CommonTXT", "CToTop", "Nach oben"));
    // The marks are moved out of the local model, which is not used afterwards.
    page.ShownSources = std::move(model.ShownSources);
    return page;
}

} // namespace tavlo
