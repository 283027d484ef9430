/*
 * Loads component libraries at run time. libraryFor looks up the class's InprocServer32 entry in
 * the registry file. Failing that, it falls back to a built-in name, next to the program or in the
 * installed folder. createInstanceFrom loads that library, resolves DllGetClassObject, obtains a
 * class factory and asks it for the requested interface. registerServer and unregisterServer load
 * a library and call one of its exports. Nothing is cached; each call resolves the library again.
 */
#include "platform/ComponentFactory.h"

#include "platform/TeboComponentRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QSettings>

namespace {

// Classes this program knows the library of, for when nothing is registered.
QString defaultLibraryName(const TeboGuid &clsid)
{
    // Only this class has a default; any other unregistered class gets an empty path and is
    // reported as not available.
    if (clsid == CLSID_claLuReport1_4)
        return QStringLiteral("lureport1_4");
    return QString();
}

// Where the install puts component libraries, relative to the program.
#ifndef TEBO_COMPONENT_DIR_FROM_BIN
#define TEBO_COMPONENT_DIR_FROM_BIN "../lib/tebo"
#endif

// The file that QLibrary loads for a name without prefix and suffix.
QString libraryFileName(const QString &base)
{
#if defined(Q_OS_WIN)
    return base + QStringLiteral(".dll");
#else
    // On Linux "/opt/tebo/bin/lureport1_4" becomes "/opt/tebo/bin/liblureport1_4.so". This is only
    // used to test existence; QLibrary receives the base name and adds prefix and suffix itself.
    const QFileInfo fi(base);
#if defined(Q_OS_MACOS)
    return fi.path() + QStringLiteral("/lib") + fi.fileName() + QStringLiteral(".dylib");
#else
    return fi.path() + QStringLiteral("/lib") + fi.fileName() + QStringLiteral(".so");
#endif
#endif
}

bool loadLibrary(QLibrary &lib, const QString &path, QString *error)
{
    lib.setFileName(path);
    if (!lib.load()) {
        if (error)
            *error = lib.errorString();
        return false;
    }
    return true;
}

TeboHResult callServerFunction(const QString &libraryPath, const char *name, QString *error)
{
    // QLibrary does not unload on destruction, so the library stays loaded after return.
    QLibrary lib;
    if (!loadLibrary(lib, libraryPath, error))
        return TEBO_E_FAIL;
    // Register and unregister exports share the same signature with no arguments, so one pointer
    // type serves both.
    auto fn = reinterpret_cast<TeboDllRegisterServerFn>(lib.resolve(name));
    if (!fn) {
        if (error)
            *error = lib.errorString();
        return TEBO_E_FAIL;
    }
    // The library's own result code is passed through unchanged.
    return fn();
}

} // namespace

QString ComponentFactory::libraryFor(const TeboGuid &clsid)
{
    // Without an application object the program folder is empty, and the fallback below becomes
    // "/lureport1_4".
    return libraryFor(clsid, QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
}

QString ComponentFactory::libraryFor(const TeboGuid &clsid, const QString &programDir)
{
    QSettings s(teboComponentRegistryPath(), QSettings::IniFormat);
    const QString registered = s.value(teboClassKey(clsid, "InprocServer32")).toString();
    // A registration whose file no longer exists is ignored, so the defaults still apply.
    if (!registered.isEmpty() && QFileInfo::exists(registered))
        return registered;
    const QString name = defaultLibraryName(clsid);
    if (name.isEmpty())
        return QString();
    // Next to the program (a build or portable folder), else where the
    // install puts the program's libraries.
    const QString nextToProgram = programDir + QLatin1Char('/') + name;
    // For example, "/opt/tebo/bin" gives "/opt/tebo/lib/tebo/lureport1_4" after cleanPath.
    const QString installed = QDir::cleanPath(programDir + QStringLiteral("/" TEBO_COMPONENT_DIR_FROM_BIN "/") + name);
    for (const QString &candidate : {nextToProgram, installed})
        if (QFileInfo::exists(libraryFileName(candidate)))
            return candidate;
    // When neither candidate exists, the name next to the program is returned, so the load error
    // names it.
    return nextToProgram;
}

TeboHResult ComponentFactory::createInstance(const TeboGuid &clsid, const TeboGuid &iid, void **object,
                                             QString *error)
{
    if (!object)
        return TEBO_E_POINTER;
    *object = nullptr;
    return createInstanceFrom(libraryFor(clsid), clsid, iid, object, error);
}

TeboHResult ComponentFactory::createInstanceFrom(const QString &path, const TeboGuid &clsid, const TeboGuid &iid,
                                                 void **object, QString *error)
{
    if (!object)
        return TEBO_E_POINTER;
    *object = nullptr;
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("Trieda %1 nie je registrovaná.").arg(teboGuidToString(clsid));
        return TEBO_CLASS_E_CLASSNOTAVAILABLE;
    }
    // The library stays loaded for the rest of the run: instances live in it.
    QLibrary lib;
    if (!loadLibrary(lib, path, error))
        return TEBO_CLASS_E_CLASSNOTAVAILABLE;
    auto getClassObject = reinterpret_cast<TeboDllGetClassObjectFn>(lib.resolve("DllGetClassObject"));
    if (!getClassObject) {
        if (error)
            *error = lib.errorString();
        return TEBO_CLASS_E_CLASSNOTAVAILABLE;
    }
    void *f = nullptr;
    // The library is asked for its class factory, not for iid; the requested interface comes from
    // CreateInstance below.
    TeboHResult hr = getClassObject(&clsid, &IID_TeboIClassFactory, &f);
    if (hr != TEBO_S_OK || !f) {
        if (error)
            *error = QStringLiteral("Knižnica %1 neposkytuje triedu %2.").arg(path, teboGuidToString(clsid));
        // A success code with a null factory is still reported as TEBO_E_FAIL.
        return hr != TEBO_S_OK ? hr : TEBO_E_FAIL;
    }
    // The factory reference is released when the function returns. The created object goes back to
    // the caller through object.
    TeboComPtr<TeboIClassFactory> factory(static_cast<TeboIClassFactory *>(f));
    hr = factory->CreateInstance(nullptr, iid, object);
    if (hr != TEBO_S_OK && error)
        *error = QStringLiteral("Objekt triedy %1 sa nedal vytvoriť (0x%2).")
                     .arg(teboGuidToString(clsid)).arg(static_cast<std::uint32_t>(hr), 8, 16, QLatin1Char('0'));
    return hr;
}

TeboHResult ComponentFactory::registerServer(const QString &libraryPath, QString *error)
{
    return callServerFunction(libraryPath, "DllRegisterServer", error);
}

TeboHResult ComponentFactory::unregisterServer(const QString &libraryPath, QString *error)
{
    return callServerFunction(libraryPath, "DllUnregisterServer", error);
}
