// The component's server entry points and its class factory.
#include "ReportDialogs.h"
#include "platform/TeboComponentRegistry.h"
#include "claLuReport1_4.h"
#include "modKomponent.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <dlfcn.h>

// The entry points are exported with C linkage and default visibility, so the shared library
// exposes them under their plain names.
#define LUREPORT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class ClassFactory final : public TeboIClassFactory
{
public:
    TeboHResult QueryInterface(const TeboGuid &iid, void **object) override
    {
        if (!object)
            return TEBO_E_POINTER;
        if (iid == IID_TeboIUnknown || iid == IID_TeboIClassFactory) {
            *object = static_cast<TeboIClassFactory *>(this);
            AddRef();
            return TEBO_S_OK;
        }
        *object = nullptr;
        return TEBO_E_NOINTERFACE;
    }
    // The factory is static; its references count as server locks.
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(++modKomponent::ServerLocks); }
    std::uint32_t Release() override { return static_cast<std::uint32_t>(--modKomponent::ServerLocks); }

    TeboHResult CreateInstance(TeboIUnknown *outer, const TeboGuid &iid, void **object) override
    {
        // A null object pointer fails before anything is written; otherwise the pointer is nulled
        // first so every failure path leaves it null.
        if (!object)
            return TEBO_E_POINTER;
        *object = nullptr;
        if (outer)
            return TEBO_CLASS_E_NOAGGREGATION;
        // The class lives in a window; without a widget application it cannot.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return TEBO_E_FAIL;
        try {
            auto *o = new claLuReport1_4();
            const TeboHResult hr = o->QueryInterface(iid, object);
            // QueryInterface adds a reference on success, and this Release drops the creation
            // reference, which leaves the caller's. When QueryInterface fails, the count reaches
            // zero and the object is deleted.
            o->Release();
            return hr;
        } catch (...) {
            return TEBO_E_FAIL;
        }
    }
    TeboHResult LockServer(bool lock) override
    {
        // LockServer changes the same counter as the factory's AddRef and Release, so both keep
        // DllCanUnloadNow from succeeding.
        modKomponent::ServerLocks += lock ? 1 : -1;
        return TEBO_S_OK;
    }
};

ClassFactory g_factory;

QString ownPath()
{
    Dl_info info{};
    // dladdr on a global of this library gives the path of the shared object that holds it. An
    // empty result makes DllRegisterServer fail.
    if (dladdr(reinterpret_cast<void *>(&g_factory), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
    return QString();
}

const QString kLibPrefix = QStringLiteral("TypeLib/");

} // namespace

LUREPORT_EXPORT TeboHResult DllGetClassObject(const TeboGuid *clsid, const TeboGuid *iid, void **object)
{
    if (!object || !clsid || !iid)
        return TEBO_E_POINTER;
    *object = nullptr;
    // Only claLuReport1_4 is served.
    if (*clsid != CLSID_claLuReport1_4)
        return TEBO_CLASS_E_CLASSNOTAVAILABLE;
    // Hands out the one static factory; a successful QueryInterface counts a server lock through
    // its AddRef.
    return g_factory.QueryInterface(*iid, object);
}

LUREPORT_EXPORT TeboHResult DllCanUnloadNow()
{
    // Unloading is allowed only when no report object is alive and no lock is held.
    return (modKomponent::LiveObjects == 0 && modKomponent::ServerLocks == 0) ? TEBO_S_OK : TEBO_S_FALSE;
}

LUREPORT_EXPORT TeboHResult DllRegisterServer()
{
    const QString path = ownPath();
    if (path.isEmpty())
        return TEBO_E_FAIL;
    const QString file = teboComponentRegistryPath();
    // The directory of the registry file is created first, so QSettings can write a new file.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSettings s(file, QSettings::IniFormat);
    // The class key receives the name, ProgID, this library's path and the type library id.
    s.setValue(teboClassKey(CLSID_claLuReport1_4, "Name"), QStringLiteral("claLuReport1_4"));
    s.setValue(teboClassKey(CLSID_claLuReport1_4, "ProgID"), QStringLiteral("LuReport1_4.claLuReport1_4"));
    s.setValue(teboClassKey(CLSID_claLuReport1_4, "InprocServer32"), path);
    s.setValue(teboClassKey(CLSID_claLuReport1_4, "TypeLib"), teboGuidToString(LIBID_LuReport1_4));
    // Type library entries go under TypeLib/<library id>/1.0/.
    const QString lib = kLibPrefix + teboGuidToString(LIBID_LuReport1_4) + QStringLiteral("/1.0/");
    s.setValue(lib + QStringLiteral("HelpString"), QStringLiteral("Lu Report 1.4"));
    s.setValue(lib + QStringLiteral("Name"), QStringLiteral("LuReport1_4"));
    s.setValue(lib + QStringLiteral("Path"), path);
    s.sync();
    // sync writes the file, and its status decides the result.
    return s.status() == QSettings::NoError ? TEBO_S_OK : TEBO_E_FAIL;
}

LUREPORT_EXPORT TeboHResult DllUnregisterServer()
{
    QSettings s(teboComponentRegistryPath(), QSettings::IniFormat);
    s.remove(QStringLiteral("CLSID/") + teboGuidToString(CLSID_claLuReport1_4));
    // Removing the library's group removes every version entry under it.
    s.remove(kLibPrefix + teboGuidToString(LIBID_LuReport1_4));
    s.sync();
    return s.status() == QSettings::NoError ? TEBO_S_OK : TEBO_E_FAIL;
}

// Test seam: scripted answers for the component's dialogs.
LUREPORT_EXPORT void LuReport1_4_SetDialogHandlers(const ReportDialogs::Handlers *handlers)
{
    // A null pointer puts back default-constructed handlers.
    ReportDialogs::setHandlers(handlers ? *handlers : ReportDialogs::Handlers());
}
