#!/usr/bin/python3
"""Writes tests/core/data/positions.xls, the Excel 97-2003 workbook the sheet
reader tests open: two sheets, Chinese texts, numbers with and without a
fraction, a code typed as a number, a date, a blank row and a row without a
code. Run from the repository root with the system Python: /usr/bin/python3 tools/sheetfixtures/make_positions_xls.py
"""
import datetime
import sys

import xlwt

OUT = sys.argv[1] if len(sys.argv) > 1 else "tests/core/data/positions.xls"

book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("广告位清单")
header = ["广告位编码", "类别", "详细地址(位置)", "宽度", "计价单位", "经度", "纬度", "上画日期"]
rows = [
    ["CD0001", "大牌", "人民南路一段", 12.5, "月", 104.06, 30.67, datetime.date(2024, 3, 5)],
    [1002, "灯箱", "春熙路", 6, "年", 0, 0, datetime.datetime(2024, 3, 5, 8, 30)],
    [],
    ["", "灯箱", "没有编码的一行", 3, "天", "", "", ""],
]
for c, text in enumerate(header):
    sheet.write(0, c, text)
date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
datetime_style = xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm")
for r, row in enumerate(rows, start=1):
    for c, value in enumerate(row):
        if isinstance(value, datetime.datetime):
            sheet.write(r, c, value, datetime_style)
        elif isinstance(value, datetime.date):
            sheet.write(r, c, value, date_style)
        elif value != "":
            sheet.write(r, c, value)

other = book.add_sheet("Sheet2")
other.write(0, 0, "备注")
other.write(1, 0, "第二张表")
book.save(OUT)
