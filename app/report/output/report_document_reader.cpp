/*
 * Reads a report document's bytes in place. Check tests the header and version, loads the leading
 * style records and marks where the body starts; Next then decodes one body record per call into a
 * ReportRecord whose texts and picture bytes point into the document. A record whose bytes run
 * past the end becomes an End record marked damaged and moves the position to the end, so later
 * calls keep answering End. Seek lets a copied reader look ahead from a chosen offset, and
 * ReportDocumentFile supplies the bytes, mapped when it can and read into its own buffer
 * otherwise.
 */
#include "report/output/report_document_reader.h"

#include <cstring>
#include <limits>
#include <new>

#include "core/temp_tree.h"

// The key of the message that explains a refusal; Valid has none and gets a null pointer.
const char* ReportDocumentCheckMessageKey(ReportDocumentCheck check)
{
    switch (check) {
    case ReportDocumentCheck::UnknownFormat:
        return "REPORT_UNKNOWNFORMAT";
    case ReportDocumentCheck::InvalidVersion:
        return "REPORT_INVALIDVERSION";
    case ReportDocumentCheck::Valid:
        break;
    }
    return nullptr;
}

ReportDocumentCheck ReportDocumentReader::Check()
{
    // Everything is reset first so that Check can run again on the same reader; a refused document
    // leaves the position at 0.
    position_ = 0;
    damaged_ = false;
    stylesCut_ = false;
    // The size test comes first, so an empty file, which ReportDocumentFile opens with a null data
    // pointer, is refused before its magic is read.
    if (size_ < ReportDocumentHeaderSize || !HasDocumentMagic(data_))
        return ReportDocumentCheck::UnknownFormat;
    DecodeDocumentHeader(data_, header_);
    if (header_.version != ReportDocumentVersion)
        return ReportDocumentCheck::InvalidVersion;
    position_ = ReportDocumentHeaderSize;
    styleRecords_ = 0;
    for (ReportStyle& style : styles_)
        style = ReportStyle();
    // Style records beyond ReportStyleCount are counted and stepped over but not stored, so
    // styleRecords_ can exceed the table's size; styles the document does not define stay default.
    while (Has(ReportStyleRecordSize) && data_[position_] == RecordStyle) {
        if (styleRecords_ < ReportStyleCount)
            DecodeStyle(data_ + position_, styles_[styleRecords_]);
        ++styleRecords_;
        position_ += ReportStyleRecordSize;
    }
    // A style record cut short: the document ends inside its style block. What follows is no body: the
    // body is empty, and the document was cut.
    stylesCut_ = position_ < size_ && data_[position_] == RecordStyle && !Has(ReportStyleRecordSize);
    if (stylesCut_)
        position_ = size_;
    bodyStart_ = position_;
    return ReportDocumentCheck::Valid;
}

const ReportStyle& ReportDocumentReader::Style(std::uint8_t index) const
{
    // An index past the table reads style 0 instead of a slot beyond the array.
    return styles_[index < ReportStyleCount ? index : 0];
}

void ReportDocumentReader::Seek(std::size_t position)
{
    // A position past the end is clamped to the end, where Next answers a damaged End; damaged_ is
    // cleared so a look-ahead reader starts fresh.
    position_ = position < size_ ? position : size_;
    damaged_ = false;
}

bool ReportDocumentReader::TakeText(std::string_view& text)
{
    if (position_ >= size_)
        return false;
    const auto* start = data_ + position_;
    const void* zero = std::memchr(start, 0, size_ - position_);
    if (zero == nullptr)
        return false;
    // At position 10 with the zero at 14, the text is the four bytes 10 to 13 and the position
    // becomes 15; without a zero the position stays and the caller ends the record as cut short.
    const std::size_t length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - start);
    text = std::string_view(reinterpret_cast<const char*>(start), length);
    position_ += length + 1;
    return true;
}

bool ReportDocumentReader::End(ReportRecord& record, bool damaged)
{
    record.kind = ReportRecordKind::End;
    // Damage only ever turns on here; Seek and Check are what clear it.
    damaged_ = damaged_ || damaged;
    // The end stays the end: a record cut short is never read again as something else.
    position_ = size_;
    return false;
}

bool ReportDocumentReader::Next(ReportRecord& record)
{
    // The offset is where the record starts, kept even for an End record; the text is emptied so
    // no view from an earlier record survives into one without text.
    record.offset = position_;
    record.text = std::string_view();
    // A finished document ends its body with a code 0: one whose bytes end first was cut short.
    if (position_ >= size_)
        return End(record, true);
    const std::uint8_t code = data_[position_];
    record.code = code;

    if (code >= FirstTextByte) {
        // Characters up to the next byte below 30; their zero, when that is the byte, belongs to them.
        std::size_t end = position_;
        while (end < size_ && data_[end] >= FirstTextByte)
            ++end;
        record.kind = ReportRecordKind::Text;
        record.text = std::string_view(reinterpret_cast<const char*>(data_ + position_), end - position_);
        // For the bytes "Ab" and a zero, the text is "Ab" and the position moves three bytes; when
        // another code below FirstTextByte ends the characters, that code is left to be read as
        // the next record.
        position_ = end < size_ && data_[end] == RecordEnd ? end + 1 : end;
        return true;
    }

    switch (code) {
    case RecordEnd:
        return End(record, false);
    case RecordTextRun:
    case RecordParagraphText:
        // Each case checks that its fixed part fits before decoding it; one that does not ends the
        // document as damaged.
        if (!Has(TextRunHeaderSize))
            return End(record, true);
        DecodeTextRunHeader(data_ + position_, record.run);
        position_ += TextRunHeaderSize;
        if (!TakeText(record.text))
            return End(record, true);
        record.kind = code == RecordTextRun ? ReportRecordKind::TextRun : ReportRecordKind::ParagraphText;
        return true;
    case RecordTable: {
        if (!Has(TableHeaderSize))
            return End(record, true);
        record.table = TableHeader();
        DecodeTableHeader(data_ + position_, record.table);
        // A column count of zero or above the capacity counts as damage, and the widths' size
        // depends on the count, so the size is checked again after the header is decoded.
        if (record.table.columns == 0 || record.table.columns > TableColumnCapacity ||
            !Has(TableRecordSize(record.table.columns)))
            return End(record, true);
        DecodeTableWidths(data_ + position_, record.table);
        position_ += TableRecordSize(record.table.columns);
        record.kind = ReportRecordKind::Table;
        return true;
    }
    case RecordCell:
        if (!Has(CellRecordSize))
            return End(record, true);
        record.background = DecodeCell(data_ + position_);
        position_ += CellRecordSize;
        record.kind = ReportRecordKind::Cell;
        return true;
    case RecordDrawing: {
        if (!Has(2))
            return End(record, true);
        // A drawing's size follows from its kind in the second byte; a kind whose size is 0 falls
        // through to the Unknown record, which steps over one byte.
        const std::size_t length = DrawingRecordSize(data_[position_ + 1]);
        if (length == 0)
            break;
        if (!Has(length))
            return End(record, true);
        record.drawing = DrawingRecord();
        DecodeDrawing(data_ + position_, record.drawing);
        position_ += length;
        // Only text boxes and sectors carry a zero-terminated text after their fixed part.
        if ((record.drawing.kind == DrawTextBox || record.drawing.kind == DrawSector) && !TakeText(record.text))
            return End(record, true);
        record.kind = ReportRecordKind::Drawing;
        return true;
    }
    case RecordPicture:
        if (!Has(PictureHeaderSize))
            return End(record, true);
        DecodePictureHeader(data_ + position_, record.picture);
        position_ += PictureHeaderSize;
        if (!TakeText(record.text) || !Has(record.picture.imageSize))
            return End(record, true);
        // The image is not copied: record.image points at its imageSize bytes inside the document.
        record.image = data_ + position_;
        position_ += record.picture.imageSize;
        record.kind = ReportRecordKind::Picture;
        return true;
    case RecordTitle:
        if (!Has(TitleRecordSize))
            return End(record, true);
        DecodeTitle(data_ + position_, record.title);
        position_ += TitleRecordSize;
        record.kind = ReportRecordKind::Title;
        return true;
    case RecordIndexEntry:
        if (!Has(IndexEntryHeaderSize))
            return End(record, true);
        DecodeIndexEntry(data_ + position_, record.index);
        position_ += IndexEntryHeaderSize;
        if (!TakeText(record.text))
            return End(record, true);
        record.kind = ReportRecordKind::IndexEntry;
        return true;
    case RecordChart:
        if (!Has(ChartHeaderSize))
            return End(record, true);
        DecodeChartHeader(data_ + position_, record.chart);
        position_ += ChartHeaderSize;
        record.kind = ReportRecordKind::Chart;
        return true;
    case RecordChartPoint:
        if (!Has(ChartPointSize))
            return End(record, true);
        DecodeChartPoint(data_ + position_, record.point);
        position_ += ChartPointSize;
        record.kind = ReportRecordKind::ChartPoint;
        return true;
    // End codes and layout codes are a single byte with nothing after them.
    case RecordPictureEnd:
        ++position_;
        record.kind = ReportRecordKind::PictureEnd;
        return true;
    case RecordTableEnd:
        ++position_;
        record.kind = ReportRecordKind::TableEnd;
        return true;
    case RecordChartEnd:
        ++position_;
        record.kind = ReportRecordKind::ChartEnd;
        return true;
    case RecordLineFeed:
    case RecordNewLine:
    case RecordNewPage:
    case RecordCarriageReturn:
    case RecordNewParagraph:
        ++position_;
        record.kind = ReportRecordKind::Layout;
        return true;
    default:
        break;
    }
    // An unknown code is stepped over by one byte, so reading goes on at the byte after it.
    ++position_;
    record.kind = ReportRecordKind::Unknown;
    return true;
}

bool IndexEntryBefore(std::string_view aText, std::uint32_t aGroup, std::string_view bText, std::uint32_t bGroup)
{
    // Texts equal under the index-key comparison are then ordered by their bytes and, when
    // identical, by group, so two entries compare equal only when text and group both match.
    if (const int order = CompareIndexKeys(aText, bText); order != 0)
        return order < 0;
    if (const int order = aText.compare(bText); order != 0)
        return order < 0;
    return aGroup < bGroup;
}

bool ReportDocumentFile::Open(const std::string& path)
{
    // Earlier state is dropped first, so a failed Open leaves an empty document rather than the
    // previous one's bytes.
    data_ = nullptr;
    size_ = 0;
    copy_.clear();
    file_.Close();
    if (mapped_.Open(path)) {
        data_ = mapped_.Data();
        size_ = mapped_.Size();
        return true;
    }
    platform::FileOpenOptions options;
    options.access = platform::FileAccess::Read;
    options.share = platform::FileShare::Read;
    options.mapReads = true;
    file_ = platform::File::Open(path, options);
    if (!file_.IsOpen())
        return false;
    const std::int64_t size = file_.Size();
    // A negative size, or one too big for size_t, cannot be held in memory at once.
    if (size < 0 || static_cast<std::uint64_t>(size) > std::numeric_limits<std::size_t>::max())
        return false;
    size_ = static_cast<std::size_t>(size);
    if (size_ == 0)
        return true;
    // ReadView gives the bytes in place when it can; otherwise the whole file is read into copy_,
    // and a failed allocation or a short read makes Open fail with size 0.
    data_ = file_.ReadView(0, size_);
    if (data_ != nullptr)
        return true;
    try {
        copy_.resize(size_);
    } catch (const std::bad_alloc&) {
        size_ = 0;
        return false;
    }
    if (file_.ReadAt(0, copy_.data(), size_) != size) {
        copy_.clear();
        size_ = 0;
        return false;
    }
    data_ = copy_.data();
    return true;
}
