// A real report from its run to its window: the persons of the demonstration database listed by a report
// script, the document the run hands over shown in a report window, and the window's first page saved as
// a PNG picture that must look like the stored one, so that a change of the layout that moves text is seen.
// With VESTRADA_UPDATE_PICTURES set, the picture made is also left there (a folder) to be looked at and
// stored anew.
#include "report/ui/tests/report_window_support.h"

#include <gdiplus.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "core/database.h"
#include "core/open_create.h"
#include "exchange/demonstration.h"
#include "report/language/system_host.h"
#include "report/output/report_type.h"
#include "report/run/report_run.h"
#include "report/ui/report_generate_dialog.h"
#include "report/ui/tests/inputs_accepted.h"
#include "report/ui/report_pages.h"
#include "tests/support/process_copy.h"
#include "tests/support/source_tree.h"

using namespace report_window_test;
using namespace Gdiplus::DllExports;

namespace {

using report_ui_test::InputsAccepted;

constexpr int Scale = 4; // tenths of a millimetre to a pixel

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> grey; // a byte a pixel, row after row
};

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t size, std::uint32_t crc = 0)
{
    crc = ~crc;
    for (std::size_t n = 0; n < size; ++n) {
        crc ^= bytes[n];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    PutBig32(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBig32(out, Crc32(typed.data(), typed.size()));
}

// The picture as a grey PNG file whose image data is stored, not compressed: the system's image encoders
// are not to be had everywhere the tests run.
void WriteGreyPng(const Picture& picture, const std::string& path)
{
    std::vector<std::uint8_t> raw;
    for (int row = 0; row < picture.height; ++row) {
        raw.push_back(0); // no filter
        const auto* line = picture.grey.data() + static_cast<std::size_t>(row) * picture.width;
        raw.insert(raw.end(), line, line + picture.width);
    }
    std::vector<std::uint8_t> zlib = {0x78, 0x01};
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw)
        a = (a + byte) % 65521, b = (b + a) % 65521;
    for (std::size_t at = 0; at < raw.size() || at == 0;) {
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        zlib.push_back(at + length == raw.size() ? 1 : 0);
        zlib.push_back(static_cast<std::uint8_t>(length));
        zlib.push_back(static_cast<std::uint8_t>(length >> 8));
        zlib.push_back(static_cast<std::uint8_t>(~length));
        zlib.push_back(static_cast<std::uint8_t>(~length >> 8));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                    raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
        if (length == 0)
            break;
    }
    PutBig32(zlib, (b << 16) | a);
    std::vector<std::uint8_t> header;
    PutBig32(header, static_cast<std::uint32_t>(picture.width));
    PutBig32(header, static_cast<std::uint32_t>(picture.height));
    header.insert(header.end(), {8, 0, 0, 0, 0}); // 8-bit grey
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", {});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// The page drawn on white at a quarter of a pixel per tenth of a millimetre, saved as a PNG file.
Picture DrawPage(HENHMETAFILE page, int pageWidth, int pageHeight, const std::string& pngPath)
{
    Picture picture;
    picture.width = pageWidth / Scale;
    picture.height = pageHeight / Scale;
    const BITMAPINFO info = TopDownPixelsInfo(picture.width, picture.height);
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT area{0, 0, picture.width, picture.height};
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    PlayEnhMetaFile(dc, page, &area);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint8_t*>(bits);
    picture.grey.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (std::size_t n = 0; n < picture.grey.size(); ++n)
        picture.grey[n] = static_cast<std::uint8_t>((pixels[4 * n] + pixels[4 * n + 1] + pixels[4 * n + 2]) / 3);
    WriteGreyPng(picture, pngPath);
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return picture;
}

// A PNG file read back as grey values; empty when it cannot be read.
Picture ReadPng(const std::string& path)
{
    Picture picture;
    const std::wstring wide(path.begin(), path.end());
    Gdiplus::GpBitmap* image = nullptr;
    if (GdipCreateBitmapFromFile(wide.c_str(), &image) != Gdiplus::Ok)
        return picture;
    UINT width = 0, height = 0;
    GdipGetImageWidth(image, &width);
    GdipGetImageHeight(image, &height);
    Gdiplus::Rect whole(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    Gdiplus::BitmapData data{};
    if (GdipBitmapLockBits(image, &whole, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) == Gdiplus::Ok) {
        picture.width = static_cast<int>(width);
        picture.height = static_cast<int>(height);
        picture.grey.resize(static_cast<std::size_t>(width) * height);
        for (UINT row = 0; row < height; ++row) {
            const auto* line = static_cast<const std::uint8_t*>(data.Scan0) + static_cast<std::ptrdiff_t>(row) * data.Stride;
            for (UINT column = 0; column < width; ++column) {
                const std::uint8_t* p = line + 4 * column;
                picture.grey[static_cast<std::size_t>(row) * width + column] =
                    static_cast<std::uint8_t>((p[0] + p[1] + p[2]) / 3);
            }
        }
        GdipBitmapUnlockBits(image, &data);
    }
    GdipDisposeImage(image);
    return picture;
}

class ReportPagePictureTest : public ReportWindowTest {
protected:
    static void SetUpTestSuite()
    {
        ReportWindowTest::SetUpTestSuite();
        // The system's image decoders may be COM objects.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token_, &input, nullptr);
    }
    static void TearDownTestSuite() { Gdiplus::GdiplusShutdown(token_); }

    static inline ULONG_PTR token_ = 0;
};

TEST_F(ReportPagePictureTest, ThePersonsOfTheDemonstrationDatabaseLookAsStored)
{
    const std::string database = (folder_ / "Kennedy.vdb").string();
    ASSERT_TRUE(CreateDemonstrationDatabase(test_support::ProcessCopyOf(test_support::SourceFile("demo/Kennedy.ged")).string(), database));
    std::unique_ptr<Database> opened(OpenDatabase(nullptr, database.c_str(), nullptr));
    ASSERT_NE(opened, nullptr);
    CurrentDatabase = opened.get();

    ReportType type;
    type.SetScript("INTEGER I\r\n"
                   "PRINT BOLD \"Persons of the demonstration database\"\r\n"
                   "NEWPAR\r\n"
                   "FOR I = 1 TO DATABASE.NPERSONS\r\n"
                   "PRINT DATABASE.PERSON(I).NAME.FORMATTED\r\n"
                   "NEWLINE\r\n"
                   "NEXT\r\n");
    SystemReportHost host;
    ReportRun run(opened.get(), host, type);
    InputsAccepted ui;
    EXPECT_EQ(run.Run(ui), 0);
    test_support::PumpMessages();
    for (const auto& box : boxes_.boxes)
        ADD_FAILURE() << "message: " << box.text;

    // The run opened the report window on its document.
    HWND window = reinterpret_cast<HWND>(SendMessageA(MdiClient, WM_MDIGETACTIVE, 0, 0));
    ReportWindowView view;
    ASSERT_TRUE(GetReportWindowView(window, view));
    EXPECT_GT(view.pageCount, 3);
    HENHMETAFILE page = ReportWindowPages(window)->Page(0);
    ASSERT_NE(page, nullptr);
    const std::string made = (folder_ / "persons_page1.png").string();
    const Picture picture = DrawPage(page, view.width, view.height, made);
    if (const char* update = std::getenv("VESTRADA_UPDATE_PICTURES"))
        CopyFileA(made.c_str(), (std::string(update) + "\\persons_page1.png").c_str(), FALSE);

    const Picture stored = ReadPng(test_support::SourceFile("app/report/ui/tests/pictures/persons_page1.png"));
    ASSERT_EQ(stored.width, picture.width);
    ASSERT_EQ(stored.height, picture.height);
    // Alike but for the smoothing of a few edges: no moved line of text passes.
    std::size_t differing = 0, inked = 0;
    for (std::size_t n = 0; n < picture.grey.size(); ++n) {
        if (std::abs(picture.grey[n] - stored.grey[n]) > 96)
            ++differing;
        if (stored.grey[n] < 128)
            ++inked;
    }
    EXPECT_GT(inked, 2000u) << "the stored page shows text";
    EXPECT_LE(differing, inked / 50) << differing << " of " << inked << " inked pixels differ; see " << made;
    CurrentDatabase = nullptr;
    SendMessageA(MdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
}

} // namespace
