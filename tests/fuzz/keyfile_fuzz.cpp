// libFuzzer target: importing a legacy key file never crashes or hangs, and
// what it reports as added is what the database holds.
#include "FuzzSupport.h"
#include "model/claZariadenie.h"
#include "model/modImportKlucov.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::start("keyfile_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzSupport::dialogs().messages.clear();
    claZariadenie z;
    const int pridane = ImportovatKluceZoSuboru(FuzzSupport::inputFile(data, size), z);
    if (pridane != z.Identifikatory().Count())
        FuzzSupport::fail("the count of added keys differs from the database");
    if (z.ZmenyBoli() != (pridane > 0))
        FuzzSupport::fail("the database is marked changed without an added key, or not marked");
    // The same file twice adds nothing new.
    if (ImportovatKluceZoSuboru(FuzzSupport::inputFile(data, size), z) != 0)
        FuzzSupport::fail("a second import of the same file added keys");
    return 0;
}
