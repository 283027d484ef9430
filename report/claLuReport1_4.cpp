/*
 * Implements the report object that a host program drives: it counts itself among the component's
 * live objects, keeps font settings that each AddText applies to the shared preview window's rich
 * text control, and passes caption, button texts, file name and orientation on to that window or
 * to component-wide state. Every member body runs inside contained, so an exception never reaches
 * the caller and a getter then returns the value it started with. Show makes the control
 * read-only, sets the printer's orientation, runs the window modally and unloads it afterwards.
 * The destructor unloads the window again and clears the preview's target record.
 */
#include "claLuReport1_4.h"

#include "RichTextBox.h"
#include "RtfWriter.h"
#include "frmReport.h"
#include "modKomponent.h"
#include "modWysiwig.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPrinter>

namespace {

// Members never let a failure escape to the caller.
template <class F>
void contained(F &&f)
{
    // The catch-all swallows whatever f throws. A getter whose lambda throws returns the
    // default-constructed value it held before the call.
    try {
        f();
    } catch (...) {
    }
}

QColor fromOle(std::uint32_t c)
{
    // OLE colours keep red in the low byte, green in the next and blue in the third, so 0x0000FF
    // becomes (255, 0, 0), pure red.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

std::uint32_t toOle(const QColor &c)
{
    // This is the inverse of fromOle and drops alpha; QColor(0, 128, 255) gives 0xFF8000.
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

RichTextBox *control()
{
    // PreviewWindow creates the window on its first call, so any member that reaches the control
    // also creates the window.
    return modKomponent::PreviewWindow()->rtfReport;
}

} // namespace

claLuReport1_4::claLuReport1_4()
{
    // The count goes up before anything can fail and goes down in the destructor, so
    // DllCanUnloadNow sees this object for its whole life.
    ++modKomponent::LiveObjects;
    // Orientation and page numbering are shared by the whole component, so each new report resets
    // them and an earlier report's settings do not carry over.
    modKomponent::Landscape = false;
    modKomponent::PageNumEnabled = false;
    contained([&] {
        modKomponent::PreviewWindow()->proposedFileName.clear();
        RichTextBox *rtf = control();
        // The starting formatting is read from the control's current selection, so the first
        // AddText matches what the control already shows.
        m_bold = rtf->selBold();
        m_fontName = RtfWriter::ceName(rtf->selFontName());
        m_italic = rtf->selItalic();
        m_color = toOle(rtf->selColor());
        m_fontSize = static_cast<float>(rtf->selFontSize());
    });
}

claLuReport1_4::~claLuReport1_4()
{
    contained([] {
        modKomponent::UnloadPreviewWindow();
        modWysiwig::UvolnitCielovyKontext();
    });
    // This line is outside contained, so the count drops even when unloading throws.
    --modKomponent::LiveObjects;
}

TeboHResult claLuReport1_4::QueryInterface(const TeboGuid &iid, void **object)
{
    if (!object)
        return TEBO_E_POINTER;
    if (iid == IID_TeboIUnknown || iid == IID__claLuReport1_4) {
        *object = static_cast<_claLuReport1_4 *>(this);
        AddRef();
        return TEBO_S_OK;
    }
    *object = nullptr;
    return TEBO_E_NOINTERFACE;
}

std::uint32_t claLuReport1_4::AddRef()
{
    return ++m_refs;
}

std::uint32_t claLuReport1_4::Release()
{
    // The decremented value is read once into a local, so the return never touches a member after
    // delete.
    const std::uint32_t left = --m_refs;
    // The count starts at 1, the creator's reference. CreateInstance releases that reference after
    // QueryInterface, which leaves the caller holding the only one.
    if (left == 0)
        delete this;
    return left;
}

void claLuReport1_4::put_PageNumEnabled(bool vData) { modKomponent::PageNumEnabled = vData; }
bool claLuReport1_4::get_PageNumEnabled() { return modKomponent::PageNumEnabled; }
void claLuReport1_4::put_Bold(bool bb) { m_bold = bb; }
bool claLuReport1_4::get_Bold() { return m_bold; }
void claLuReport1_4::put_Italic(bool bb) { m_italic = bb; }
bool claLuReport1_4::get_Italic() { return m_italic; }
void claLuReport1_4::put_Color(std::uint32_t bb) { m_color = bb; }
std::uint32_t claLuReport1_4::get_Color() { return m_color; }
// The name passes through RtfWriter::ceName here and in the constructor, so get_FontName returns
// the converted name, not necessarily the text that was passed in.
void claLuReport1_4::put_FontName(const QString &bb) { m_fontName = RtfWriter::ceName(bb); }
QString claLuReport1_4::get_FontName() { return m_fontName; }
void claLuReport1_4::put_FontSize(float bb) { m_fontSize = bb; }
float claLuReport1_4::get_FontSize() { return m_fontSize; }
void claLuReport1_4::put_Landscape(bool vData) { modKomponent::Landscape = vData; }
bool claLuReport1_4::get_Landscape() { return modKomponent::Landscape; }

void claLuReport1_4::AddText(const QString &txt)
{
    contained([&] { control()->appendText(txt, m_fontName, m_fontSize, m_bold, m_italic, fromOle(m_color)); });
}

void claLuReport1_4::AddPictureFile(const QString &fname)
{
    contained([&] {
        RichTextBox *rtf = control();
        QClipboard *cb = QGuiApplication::clipboard();
        if (!cb)
            return;
        // The clipboard is cleared first, so a file that cannot be read pastes nothing instead of
        // earlier clipboard content. In both cases the clipboard's previous content is gone.
        cb->clear();
        QImageReader reader(fname);
        const QImage img = reader.read();
        if (!img.isNull())
            cb->setImage(img);
        // The paste goes in at the control's current cursor.
        rtf->pasteFromClipboard();
    });
}

void claLuReport1_4::put_Caption(const QString &bb)
{
    contained([&] { modKomponent::PreviewWindow()->setWindowTitle(bb); });
}

QString claLuReport1_4::get_Caption()
{
    QString out;
    contained([&] { out = modKomponent::PreviewWindow()->windowTitle(); });
    return out;
}

TeboRichTextControl *claLuReport1_4::get_RichText()
{
    TeboRichTextControl *out = nullptr;
    // The pointer is to the control owned by the preview window, and it is deleted together with
    // that window.
    contained([&] { out = control(); });
    return out;
}

void claLuReport1_4::put_ButtonTexts(const QStringList &text_array)
{
    contained([&] { modKomponent::PreviewWindow()->setButtonTexts(text_array); });
}

void claLuReport1_4::put_FileName(const QString &fname)
{
    contained([&] { modKomponent::PreviewWindow()->proposedFileName = fname; });
}

QString claLuReport1_4::get_FileName()
{
    QString out;
    contained([&] { out = modKomponent::PreviewWindow()->proposedFileName; });
    return out;
}

QStringList claLuReport1_4::get_ButtonTexts()
{
    QStringList out;
    contained([&] { out = modKomponent::PreviewWindow()->buttonTexts(); });
    return out;
}

void claLuReport1_4::Show()
{
    contained([] {
        // Form_Resize ends this hourglass during the window's first layout; the
        // RestoreSavedPointer after contained ends it on every other path.
        modKomponent::SavePointerAndShowHourglass();
        frmReport *w = modKomponent::PreviewWindow();
        // The preview offers no editing; the text stays selectable to copy.
        w->rtfReport->setReadOnly(true);
        w->rtfReport->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        QPrinter &printer = modKomponent::Printer();
        const QPageLayout::Orientation wanted = modKomponent::Landscape ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait;
        if (printer.pageLayout().orientation() != wanted)
            printer.setPageOrientation(wanted);
        // exec blocks until the dialog closes.
        w->exec();
        modKomponent::UnloadPreviewWindow();
    });
    // This call is outside contained, so the cursor is restored even when exec throws.
    modKomponent::RestoreSavedPointer();
}
