// The files of an HTML book in its folder. Every source page and every
// multimedia copy gets a file name of its own (a number added where two
// would meet: sources whose names escape alike, pictures of one name from
// different folders, a file of someone else already there); the book keeps
// a list of the files it wrote beside them, so that the next export into
// the folder replaces its own files and asks before it replaces any other;
// and it knows which person pages it has, so that a page links only to
// pages of the book.
//
// An export that stages its files writes them into a hidden folder inside
// the export folder and moves them into place only when it has run to its
// end: an export that is stopped, refused or fails leaves the folder as it
// was. A complete export also removes the files its book wrote last time and
// did not write again (the page of a person deleted since, a picture no
// longer shown); the list names the book (its start file) of every file, so
// that the files of another book in the same folder stay.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace tavlo {

class THtmlBookFiles {
public:
    // The list of the files the exports into a folder wrote, one name a
    // line, kept in that folder.
    static constexpr const char* ListFileName = ".TavloHTMLFiles.txt";

    // folder: the export folder (a trailing separator is added). Reads the
    // list an earlier export left there.
    explicit THtmlBookFiles(std::string folder);

    const std::string& Folder() const { return folder_; }
    std::string PathOf(const std::string& fileName) const { return folder_ + fileName; }

    // The start page the save dialog has asked about: it may be replaced,
    // and no source or picture takes its name.
    void Allow(const std::string& fileName);
    // The book the files belong to: its start file's name.
    void SetBook(const std::string& startFileName) { book_ = startFileName; }
    // Whether a file of a fixed name (start page, person page, index page)
    // may be written: it is not there, an export wrote it, or the user lets
    // the files of others be replaced. AskOverwrite is asked once per
    // export, with the first such file; without it they are replaced.
    bool MayReplace(const std::string& fileName);
    std::function<bool(const std::string& fileName)> AskOverwrite;
    // The user kept the files of others: the export stops.
    bool Refused() const { return refused_; }
    // Whether some of these files (each asked for with MayReplace) would
    // replace a file of someone else, asking once; false when the user keeps
    // them. The exports ask so before they write anything.
    bool MayReplaceAll(const std::vector<std::string>& fileNames);
    // Records a file this export wrote.
    void Wrote(const std::string& fileName);
    bool WroteFile(const std::string& fileName) const;

    // The page of a source: EscapeUmlautsForFileName(name) + ".html", with
    // a number where that name is taken. The same source (named with its
    // brackets or without) always gets the same file.
    std::string SourcePageFile(const std::string& sourceName);
    // The copy of a multimedia file stored under that name: its last path
    // element, with a number where that name is taken. Empty for a name
    // without a usable last element or a file that cannot be copied.
    std::string MediaCopyFile(const std::string& storedFileName);
    // Whether a stored name names a file the export can copy (set by the
    // export; without it every name counts).
    std::function<bool(const std::string& storedFileName)> MediaCopyable;
    // The link a page writes for a multimedia file, made safe for the
    // attribute: a web address leads to itself, a file to its copy; empty
    // where there is nothing to lead to.
    std::string MediaLink(const std::string& storedFileName);

    // The person pages: reserved by the first pass, written by the second.
    void ReservePersonPage(int32_t persId) { reservedPages_.insert(persId); }
    void PersonPageWritten(int32_t persId) { writtenPages_.insert(persId); }
    bool HasPersonPage(int32_t persId) const
    {
        return reservedPages_.count(persId) > 0 || writtenPages_.count(persId) > 0;
    }
    bool PersonPageWrittenAlready(int32_t persId) const { return writtenPages_.count(persId) > 0; }

    // Writes the list: the files of earlier exports that are still there and
    // those of this export (nothing when this export wrote nothing). False
    // when it cannot be written.
    bool SaveList() const;

    // From now on the files go to the hidden folder until Commit.
    void StageWrites() { staging_ = true; }
    bool Staging() const { return staging_; }
    // Where a file of the book is written: the export folder, or the hidden
    // folder while the export stages (made when the first file comes). Empty
    // when the hidden folder cannot be made.
    std::string WritePathOf(const std::string& fileName);
    // Moves the staged files into the folder; complete: the export ran to
    // its end, so the files of its book that it did not write again go;
    // then writes the list. False when a file could not be moved (the files
    // moved so far are listed, the others stay unwritten).
    bool Commit(bool complete);
    // Removes the staged files: the folder stays as it was.
    void Discard();
    // The hidden folder of the staged files (empty before the first one).
    const std::string& StageFolder() const { return stage_; }

private:
    // The name given to key, or a free one made from wanted.
    std::string UniqueFile(const std::string& key, const std::string& wanted);
    bool Free(const std::string& lowerName) const;
    bool Ours(const std::string& fileName) const;

    std::string folder_;
    std::set<std::string> earlier_;  // as listed
    std::set<std::string> written_;  // by this export
    std::set<std::string> allowed_;  // lower case
    std::set<std::string> taken_;    // lower case, given to a key or written
    // The files in the folder when the export began, by their lower-case
    // names.
    std::unordered_multimap<std::string, std::string> present_;
    std::unordered_map<std::string, std::string> given_;
    std::set<int32_t> reservedPages_, writtenPages_;
    // Book (start file) -> the files it wrote, as listed.
    std::map<std::string, std::set<std::string>> books_;
    std::string book_;
    std::string stage_;
    bool staging_ = false;
    bool listChanged_ = false;
    bool asked_ = false;
    bool replaceOthers_ = false;
    bool refused_ = false;
};

} // namespace tavlo
