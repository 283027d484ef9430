#pragma once

#include "RtfRow.h"

#include <QtGlobal>

#include <vector>

class QTextTable;
class QTextTableCell;
class QTextTableCellFormat;
class RtfDocumentWriter;
class RtfFormats;
class RtfTableGrid;
struct RtfDocInfo;

// Gathers the rows that follow each other and writes them as one table.
// Tables share a budget of cells; rows past it follow as plain paragraphs.
class RtfTableWriter
{
public:
    RtfTableWriter(RtfDocumentWriter &out, const RtfFormats &formats, RtfDocInfo &info)
        : m_out(out), m_formats(formats), m_info(info)
    {
    }

    void addRow(RtfRow row);
    // Writes the rows gathered so far.
    void flush();

private:
    void write(const std::vector<RtfRow> &rows, const RtfTableGrid &grid);
    void writeCells(QTextTable *table, const std::vector<RtfRow> &rows, const RtfTableGrid &grid);
    void writeCell(QTextTableCell cell, const std::vector<RtfRow> &rows, int r, size_t ci);
    void setPadding(QTextTableCellFormat &cf, const RtfRowDef &row, const RtfCellDef &d) const;
    void setBorders(QTextTableCellFormat &cf, const std::vector<RtfRow> &rows, int r, size_t ci) const;
    void writeAsText(const RtfRow &row);

    RtfDocumentWriter &m_out;
    const RtfFormats &m_formats;
    RtfDocInfo &m_info;
    std::vector<RtfRow> m_rows;
    qint64 m_tableCells = 0;   // cells of the tables already in the document
    qint64 m_pendingCells = 0; // cells of the rows in m_rows
};
