#pragma once
// libxlsxwriter, opened at run time. The library writes its zip archive through
// the system minizip, whose function names QuaZip (linked into the program for
// archives) defines as well with other arguments; bound the usual way, the
// spreadsheet writer would call QuaZip's and crash. Opened with its own lookup
// scope first, it keeps to its minizip.
#include <xlsxwriter.h>

struct XlsxApi {
    decltype(&::workbook_new_opt) workbook_new_opt;
    decltype(&::workbook_set_properties) workbook_set_properties;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::format_set_num_format) format_set_num_format;
    decltype(&::worksheet_set_column) worksheet_set_column;
    decltype(&::worksheet_write_string) worksheet_write_string;
    decltype(&::worksheet_write_number) worksheet_write_number;
    decltype(&::worksheet_write_datetime) worksheet_write_datetime;
    decltype(&::workbook_close) workbook_close;
    decltype(&::lxw_strerror) lxw_strerror;
};

// The library's functions; null when it cannot be opened.
const XlsxApi* xlsxApi();
