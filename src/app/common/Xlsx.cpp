/*
 * Loads libxlsxwriter at run time and fills one shared table of its functions, tried once per
 * process; callers get that table or null.
 */
#include "common/Xlsx.h"

#include <dlfcn.h>
#include <initializer_list>

namespace {

template <class F>
bool resolve(void* library, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

const XlsxApi* load()
{
    void* library = nullptr;
    for (const char* name : {"libxlsxwriter.so.4", "libxlsxwriter.so"}) {
        // RTLD_DEEPBIND makes the library look up symbols in itself and its own dependencies
        // before the program's, per the header's minizip reason.
        library = dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
        if (library) break;
    }
    if (!library) return nullptr;
    static XlsxApi api;
    // The && chain stops at the first missing function, so a library lacking any one of them gives
    // null rather than a partly filled table.
    const bool ok = resolve(library, "workbook_new_opt", api.workbook_new_opt)
                    && resolve(library, "workbook_set_properties", api.workbook_set_properties)
                    && resolve(library, "workbook_add_worksheet", api.workbook_add_worksheet)
                    && resolve(library, "workbook_add_format", api.workbook_add_format)
                    && resolve(library, "format_set_num_format", api.format_set_num_format)
                    && resolve(library, "worksheet_set_column", api.worksheet_set_column)
                    && resolve(library, "worksheet_write_string", api.worksheet_write_string)
                    && resolve(library, "worksheet_write_number", api.worksheet_write_number)
                    && resolve(library, "worksheet_write_datetime", api.worksheet_write_datetime)
                    && resolve(library, "workbook_close", api.workbook_close)
                    && resolve(library, "lxw_strerror", api.lxw_strerror);
    return ok ? &api : nullptr;
}

}  // namespace

const XlsxApi* xlsxApi()
{
    // The result of the first attempt, success or null, is kept for every later call.
    static const XlsxApi* api = load();
    return api;
}
