/*
 * Hands sounds and addresses to the desktop through Qt, and each real action can be replaced by a
 * test hook held in a function-local static. PlayTone writes a generated tone once into the
 * temporary folder and passes it to PlayWaveFile. PlayWaveFile loads only RIFF/WAVE files, into a
 * QSoundEffect that the application owns and that deletes itself. OpenDocument sorts a string into
 * a web link, a program or a local file, refuses programs found by IsRunnableFile, and sends the
 * rest through OpenAddress.
 */
#include "platform/ui/desktop_actions.h"

#include "platform/tone_wave.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

#include <filesystem>
#include <fstream>

namespace tavlo::platform {

namespace {

// Empty until a test sets it; while it is set, PlayWaveFile calls it instead of playing.
std::function<void(const std::string&)>& PlayHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

std::function<bool(const QUrl&)>& OpenHook()
{
    static std::function<bool(const QUrl&)> hook;
    return hook;
}

// Only a RIFF/WAVE file goes to the sound system: anything else would load
// in its background thread only to fail there, and an effect still loading
// when the process ends is neither freed nor safe to destroy.
bool IsWaveFile(const QString& name)
{
    QFile file(name);
    if (!QFileInfo(name).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    // Needs the RIFF tag at offset 0 and WAVE at offset 8, and a file shorter than 12 bytes fails.
    const QByteArray head = file.read(12);
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}

} // namespace

void PlayTone(int32_t frequency, int32_t milliseconds)
{
    // There is one file per frequency and length, so 440 Hz for 20 ms gives tavlo-tone-440-20.wav
    // and later beeps of the same tone reuse it.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("tavlo-tone-" + std::to_string(frequency) + "-" + std::to_string(milliseconds) +
                                        ".wav");
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        // Written beside and renamed, so a player never meets half a file.
        const std::filesystem::path part = file.string() + ".part";
        {
            // The inner scope closes the stream before the rename, so all bytes are written first.
            std::ofstream out(part, std::ios::binary);
            out << MakeToneWave(frequency, milliseconds);
            // A failed write returns silently without playing.
            if (!out)
                return;
        }
        std::filesystem::rename(part, file, ec);
        if (ec)
            return;
    }
    PlayWaveFile(file.string());
}

void PlayWaveFile(const std::string& path)
{
    if (PlayHook()) {
        PlayHook()(path);
        return;
    }
    const QString file = QString::fromStdString(path);
    // QSoundEffect is parented to the application object, so without one nothing plays.
    if (!QCoreApplication::instance() || !IsWaveFile(file))
        return;
    // The effect frees itself once it has played or failed to load.
    auto* effect = new QSoundEffect(QCoreApplication::instance());
    // The effect itself is the connection context, so each lambda is disconnected when the effect
    // is deleted. Either a load error or the end of playback in Ready status schedules that
    // deletion.
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        if (effect->status() == QSoundEffect::Error)
            effect->deleteLater();
    });
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        if (!effect->isPlaying() && effect->status() == QSoundEffect::Ready)
            effect->deleteLater();
    });
    effect->setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    effect->play();
}

bool OpenAddress(const QUrl& address)
{
    // A set hook decides alone, even for an invalid address.
    if (OpenHook())
        return OpenHook()(address);
    return address.isValid() && QDesktopServices::openUrl(address);
}

bool IsRunnableFile(const std::string& path)
{
    const QString name = QString::fromStdString(path);
    // A .desktop ending in any letter case counts as runnable without reading the file. A file
    // that cannot be opened counts as not runnable.
    if (QFileInfo(name).suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        return true;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(64);
    // The ELF tag is split into two literals because otherwise the hex escape would take the
    // following E as another digit.
    return head.startsWith("\x7f" "ELF") || head.startsWith("MZ") || head.startsWith("#!")
           || head.startsWith("[Desktop Entry]");
}

TOpenDocumentResult OpenDocument(const std::string& fileOrLink)
{
    const QString text = QString::fromStdString(fileOrLink);
    if (text.startsWith(QLatin1String("http")))
        return OpenAddress(QUrl(text)) ? TOpenDocumentResult::Opened : TOpenDocumentResult::Failed;
    if (text.startsWith(QLatin1String("www")))
        return OpenAddress(QUrl(QStringLiteral("http://") + text)) ? TOpenDocumentResult::Opened
                                                                   : TOpenDocumentResult::Failed;
    if (IsRunnableFile(fileOrLink))
        return TOpenDocumentResult::Refused;
    // A relative name is made absolute against the current folder before it becomes a file URL.
    const QFileInfo file(text);
    return OpenAddress(QUrl::fromLocalFile(file.absoluteFilePath())) ? TOpenDocumentResult::Opened
                                                                     : TOpenDocumentResult::Failed;
}

void SetPlayWaveHook(std::function<void(const std::string&)> hook)
{
    PlayHook() = std::move(hook);
}

void SetOpenAddressHook(std::function<bool(const QUrl&)> hook)
{
    OpenHook() = std::move(hook);
}

} // namespace tavlo::platform
