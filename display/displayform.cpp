#include "display/displayform.h"

#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_scramble.h"
#include "display/displaymediator.h"
#include "platform/core/files.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

TDisplayForm* gCurrentForm = nullptr;

// Writer and reader of a model must use the same key.
const WideString kDefaultModelKey = u"#%&";
WideString gModelKey = kDefaultModelKey;

// A file of its own in the private temporary folder for the plain text of a
// model, deleted when the object goes, whatever path the load or save took.
class PlainModelFile {
public:
    PlainModelFile() {
        const WideString folder = TempDirectory();
        if (folder.empty())
            return;
        std::string pattern = platform::Utf16ToUtf8(folder) + "model-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            return;
        ::close(fd);
        path_ = platform::Utf8ToUtf16(pattern);
    }
    ~PlainModelFile() {
        if (!path_.empty())
            platform::DeleteFile(path_);
    }
    PlainModelFile(const PlainModelFile&) = delete;
    PlainModelFile& operator=(const PlainModelFile&) = delete;

    const WideString& Path() const { return path_; }

private:
    WideString path_;
};

// A model's text always holds its "Parameters" section with a module count,
// an empty model's too: a file without one is no model, whatever it holds.
bool ReadsAsModel(TQXIniFile& ini) {
    return StrToIntDef(ini.ReadString(u"Parameters", u"MODULE_COUNT", WideString()), -1) >= 0;
}

WideString ModuleSection(int i) { return u"Module" + DecimalWide(i); }

AnsiString ModuleKey(int i) { return "MODULE_" + std::to_string(i); }

void FillPictureList(TQXImageList* list, int count, int width, int height) {
    list->SetWidth(width);
    list->SetHeight(height);
    // Plain pictures of distinct colours: the program ships no logo of its
    // own, and the modules only need pictures of the list's count.
    for (int i = 0; i < count; ++i) {
        platform::TBitmap picture;
        picture.Canvas()->Brush.Color = static_cast<TColor>(0x00303030 + 0x000B0D11 * i);
        picture.SetSize(width, height);
        picture.Canvas()->Brush.Color = clWhite;
        picture.Canvas()->FillRect(platform::Rect(4, 4, width - 4, height - 4));
        list->Add(picture);
    }
}

} // namespace

TDisplayForm::TDisplayForm(platform::TComponent* owner)
    : platform::TForm(owner), imageListLogo_(new TQXImageList(this)),
      imageListLogo2_(new TQXImageList(this)) {
    FillPictureList(imageListLogo_, 14, 48, 32);
    FillPictureList(imageListLogo2_, 1, 160, 48);
    gCurrentForm = this;
}

TDisplayForm::~TDisplayForm() {
    ClearModules();
    if (gCurrentForm == this)
        gCurrentForm = nullptr;
}

TDisplayForm* CurrentDisplayForm() { return gCurrentForm; }

void TDisplayForm::ClearModules() {
    // Taken out of the list first: a tick that runs while a control goes
    // never meets a deleted module.
    TQXList2<TDisplayModule*> modules;
    modules.Assign(ModuleList);
    ModuleList.Clear();
    for (int i = 1; i <= modules.Count(); ++i)
        delete modules.Get(i);
}

void TDisplayForm::RescaleModules(int oldWidth, int newWidth, int oldHeight, int newHeight) {
    for (int i = 1; i <= ModuleList.Count(); ++i)
        ModuleList.Get(i)->Rescale(oldWidth, newWidth, oldHeight, newHeight);
}

bool TDisplayForm::LoadModel(const WideString& fileName, bool tolerant) {
    // A file that cannot be read, or reads as no model, replaces nothing: the
    // modules on screen stay, so that the next save of the current model does
    // not write an empty screen over it.
    PlainModelFile plain;
    if (plain.Path().empty() || !UnscrambleFile(fileName, plain.Path(), ModelKeyText()))
        return false;
    bool loaded = true;
    {
        TQXIniFile ini(plain.Path());
        if (!ini.IsOpen())
            return false;
        if (!ReadsAsModel(ini)) {
            KeepModelAside(fileName);
            return false;
        }
        ClearModules();
        ini.BeginUpdate();
        TQXDbIniSection parameters(ini, u"Parameters");
        SetClientWidth(std::clamp(parameters.ReadInteger("WIDTH", 0), 0, MaxClientWidth));
        SetClientHeight(std::clamp(parameters.ReadInteger("HEIGHT", 0), 0, MaxClientHeight));
        SetColor(parameters.ReadColor("COLOR"));
        const int count = parameters.ReadInteger("MODULE_COUNT", 0);
        bool badModelShown = false;
        for (int i = 1; i <= count; ++i) {
            TDisplayModule* module = CreateDisplayModule(parameters.ReadInteger(ModuleKey(i), 0));
            if (module) {
                module->AttachTo(this);
                TQXDbIniSection section(ini, ModuleSection(i));
                module->ReadSection(section);
                module->ShowModule();
                ModuleList.Add(module);
            } else if (tolerant) {
                if (!badModelShown)
                    MsgError(u"Bad model");
                badModelShown = true;
            } else {
                ClearModules();
                loaded = false;
                break;
            }
        }
        ini.CancelUpdate();
    }
    if (loaded)
        GetDisplayMediator()->ClearDisplayCache();
    return loaded;
}

bool TDisplayForm::SaveModel(const WideString& fileName) {
    PlainModelFile plain;
    bool written = !plain.Path().empty();
    if (written) {
        TQXIniFile ini(plain.Path());
        written = ini.IsOpen();
        if (written) {
            ini.BeginUpdate();
            TQXDbIniSection parameters(ini, u"Parameters");
            const int count = ModuleList.Count();
            try {
                parameters.WriteInteger("WIDTH", ClientWidth());
                parameters.WriteInteger("HEIGHT", ClientHeight());
                parameters.WriteColor("COLOR", Color());
                parameters.WriteInteger("MODULE_COUNT", count);
                for (int i = 1; i <= count; ++i) {
                    TDisplayModule* module = ModuleList.Get(i);
                    const int kind = GetModuleKind(module);
                    parameters.WriteInteger(ModuleKey(i), kind);
                    if (kind != dmkNone) {
                        TQXDbIniSection section(ini, ModuleSection(i));
                        module->WriteSection(section);
                    }
                }
            } catch (const TQXDbException&) {
                written = false;
            }
            if (written)
                ini.EndUpdate();
            else
                ini.CancelUpdate();
        }
    }
    // The plain text must have reached its file before it is scrambled: an
    // empty or partial model never replaces the old one.
    written = written && platform::FileSize(plain.Path()) > 0 &&
              ScrambleFile(plain.Path(), fileName, ModelKeyText());
    if (!written)
        MsgError(GetMessageText("CommonDisplay", "ModelNotSaved",
                                u"Le modèle n'a pas pu être enregistré :") +
                 u" " + fileName);
    return written;
}

bool KeepModelAside(const WideString& fileName) {
    const WideString aside = FreeNameBeside(fileName, u".bad");
    const bool kept = RenameFileWide(fileName, aside);
    if (kept)
        MsgError(GetMessageText("CommonDisplay", "ModelKeptAside",
                                u"Ce modèle d'affichage ne peut pas être lu ; il est conservé "
                                u"sous le nom :") +
                 u" " + aside);
    else
        MsgError(GetMessageText("CommonDisplay", "ModelNotRead",
                                u"Ce modèle d'affichage ne peut pas être lu :") +
                 u" " + fileName);
    return kept;
}

const WideString& ModelKeyText() { return gModelKey; }

bool IsValidModelKey(const WideString& key) {
    if (key.size() != 3)
        return false;
    // Printable ASCII signs only: the file scrambler uses the low byte of
    // each key character, and a letter of another script is still a letter.
    for (char16_t c : key)
        if (c <= u' ' || c >= 0x7F || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') ||
            (c >= u'A' && c <= u'Z'))
            return false;
    return true;
}

bool SetModelKeyText(const WideString& key) {
    const bool valid = IsValidModelKey(key);
    gModelKey = valid ? key : kDefaultModelKey;
    return valid;
}
