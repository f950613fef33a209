#include "services/typed_text_note.h"

#include "core/text_utils.h"
#include "core/ui/character_limit.h"
#include "services/nls_support.h"

#include <QLineEdit>
#include <QStringList>

namespace tavlo {

namespace {

// A field without a limit of its own still keeps within what a line edit
// holds; it shows no count.
constexpr int kNoLimit = 32767;

int FieldLimit(int limit)
{
    return limit > 0 ? limit : kNoLimit;
}

QString Common(const char* key, const char* defaultText, std::initializer_list<std::string_view> arguments)
{
    return QString::fromStdString(FillTextTemplate(NLSObject.GetText("Common", key, defaultText), arguments));
}

} // namespace

TTypedTextNote::TTypedTextNote(QLineEdit* edit, int limit, QWidget* parent)
    : QLabel(parent), edit_(edit), limit_(new TCharacterLimit(edit, FieldLimit(limit))), counted_(limit > 0)
{
    setObjectName(edit->objectName() + QStringLiteral("Note"));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    edit->setValidator(limit_);
    limit_->SetCutReport([this](const QString& leftOut) { Cut(leftOut); });
    connect(edit, &QLineEdit::textChanged, this, [this] {
        // Room again below the limit: what was cut before is no longer the
        // field's end, and the user has seen it.
        if (CharacterCount(edit_->text()) < limit_->Limit())
            cut_.clear();
        Show();
    });
    Show();
}

void TTypedTextNote::SetLimit(int limit)
{
    limit_->SetLimit(FieldLimit(limit));
    counted_ = limit > 0;
    Show();
}

int TTypedTextNote::Limit() const
{
    return limit_->Limit();
}

void TTypedTextNote::SetText(const QString& text)
{
    const QString kept = CharacterCut(text, limit_->Limit());
    edit_->setText(kept);
    cut_ = text.mid(kept.size());
    Show();
}

void TTypedTextNote::Refused(const QString& characters)
{
    for (qsizetype i = 0; i < characters.size();) {
        const qsizetype length = characters[i].isHighSurrogate() && i + 1 < characters.size() ? 2 : 1;
        const QString character = characters.mid(i, length);
        if (!refused_.contains(character))
            refused_ += character;
        i += length;
    }
    Show();
}

void TTypedTextNote::Forget()
{
    cut_.clear();
    refused_.clear();
    Show();
}

void TTypedTextNote::Cut(const QString& leftOut)
{
    // Keys typed at a full field add up to what the user meant to type.
    if (CharacterCount(edit_->text()) >= limit_->Limit() && edit_->cursorPosition() == edit_->text().size())
        cut_ += leftOut;
    else
        cut_ = leftOut;
    Show();
}

void TTypedTextNote::Show()
{
    const std::string count = std::to_string(CharacterCount(edit_->text()));
    const std::string limit = std::to_string(limit_->Limit());
    QStringList lines;
    if (counted_)
        lines << Common("TypedTextCount", "%s von höchstens %s Zeichen", {count, limit});
    // A blank is named, or the user would read nothing between the quotes.
    const auto shown = [](const QString& part) {
        QString s = part;
        s.replace(QChar(' '), QStringLiteral("␣"));
        return s.toStdString();
    };
    if (!cut_.isEmpty())
        lines << Common("TypedTextCut", "Nicht übernommen, da über %s Zeichen: „%s“", {limit, shown(cut_)});
    if (!refused_.isEmpty())
        lines << Common("TypedTextRefused", "Nicht erlaubt und weggelassen: „%s“", {shown(refused_)});
    setText(lines.join(QChar('\n')));
    setVisible(!lines.isEmpty());
    // What was left out is the user's to read first.
    setStyleSheet(cut_.isEmpty() && refused_.isEmpty() ? QString() : QStringLiteral("color: #b00000"));
}

} // namespace tavlo
