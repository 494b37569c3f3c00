// JPEG pictures through the Windows Imaging Component: WIC decodes and converts,
// the area average the Linux decoder uses scales, so a picture comes out as there.
// (WIC's Fant scaler differs between Windows versions; Wine's picks the nearest pixel.)
#include "platform/jpeg.h"
#include <windows.h>
#include <wincodec.h>
#include <cstdlib>
#include "platform/markers/frame_limits.h"
#include "platform/markers/header_probe.h"
#include "platform/resample/area_average.h"
#include "platform/win32/wide_text.h"

// Each open picture has its own COM entry and factory, so the headless lab and
// the game need no set-up of their own and nothing outlives close_jpeg.
struct JpegDecoder {
    bool com_entered;
    bool decoded;  // one decode per open, as on Linux
    IWICImagingFactory* factory;
    IWICStream* stream;  // pictures in memory
    IWICBitmapDecoder* decoder;
    IWICBitmapFrameDecode* frame;
    JpegEffort effort;  // what WIC spends: all of the file and its scans, under Wine, when it opens it
};

namespace {

// Rows converted per CopyPixels call: a band of a few hundred kilobytes (one
// row when a row alone is larger).
constexpr size_t strip_bytes = 256 * 1024;
constexpr size_t wide_path_capacity = 32768;

template <typename T> void release(T** p) {
    if (*p) (*p)->Release();
    *p = nullptr;
}

JpegDecoder* new_decoder() {
    JpegDecoder* d = static_cast<JpegDecoder*>(calloc(1, sizeof(JpegDecoder)));
    if (!d) return nullptr;
    d->com_entered = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&d->factory)))) {
        JpegPicture p = { d, 0, 0 };
        close_jpeg(&p);
        return nullptr;
    }
    return d;
}

// Frame 0 of a JPEG (WIC would open other formats too) with a size.
bool finish_open(JpegPicture* picture) {
    JpegDecoder* d = picture->decoder;
    GUID format;
    UINT width = 0, height = 0;
    bool ok = SUCCEEDED(d->decoder->GetContainerFormat(&format)) && IsEqualGUID(format, GUID_ContainerFormatJpeg) &&
              SUCCEEDED(d->decoder->GetFrame(0, &d->frame)) && SUCCEEDED(d->frame->GetSize(&width, &height)) &&
              width > 0 && height > 0;
    if (!ok) {
        close_jpeg(picture);
        return false;
    }
    picture->width = width;
    picture->height = height;
    return true;
}

constexpr size_t reader_buffer_size = 64 * 1024;

// The frame and scan headers against the limits the Linux decoder applies
// (platform/markers/frame_limits.h), so that WIC (which decodes the whole picture
// when it opens it, under Wine) never sees a picture the Linux build refuses by
// its headers: gigapixel claims, arithmetic coding, endless metadata, scans that
// hold or walk too many blocks (a picture of several scans is read to its end).
bool file_within_limits(const wchar_t* path, JpegEffort* effort) {
    const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    uint8_t* buffer = static_cast<uint8_t*>(malloc(reader_buffer_size));
    MarkerWalk walk;
    start_marker_walk(&walk);
    MarkerVerdict verdict = MarkerVerdict::Refused;
    if (file != INVALID_HANDLE_VALUE && buffer) {
        DWORD got = 0;
        do {
            verdict = ReadFile(file, buffer, reader_buffer_size, &got, nullptr) && got > 0
                          ? walk_markers(&walk, buffer, got)
                          : MarkerVerdict::Refused;
        } while (verdict == MarkerVerdict::NeedMore);
    }
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    free(buffer);
    // A picture of one scan is judged at that scan, whose blocks are all there are.
    effort->blocks = walk.work.walked_blocks;
    return verdict == MarkerVerdict::Within;
}

uint64_t file_size(const wchar_t* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return 0;
    return uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

bool regular_file(const wchar_t* path) {
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

}  // namespace

bool open_jpeg_file(JpegPicture* picture, const char* path) {
    *picture = JpegPicture{ nullptr, 0, 0 };
    wchar_t* wide = static_cast<wchar_t*>(malloc(wide_path_capacity * sizeof(wchar_t)));
    JpegEffort effort = { 0, 0 };
    bool ok = wide && utf8_to_wide_path(path, wide, wide_path_capacity) && regular_file(wide) &&
              file_within_limits(wide, &effort);
    if (ok) picture->decoder = new_decoder();
    ok = ok && picture->decoder &&
         SUCCEEDED(picture->decoder->factory->CreateDecoderFromFilename(
             wide, nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand, &picture->decoder->decoder));
    if (ok) picture->decoder->effort = JpegEffort{ file_size(wide), effort.blocks };
    free(wide);
    if (!ok) {
        close_jpeg(picture);
        return false;
    }
    return finish_open(picture);
}

// The markers through ReadFile, WIC left alone: under Wine, opening a picture
// through WIC decodes all of it.
bool probe_jpeg_file(const char* path, JpegProbe* probe) {
    MarkerWalk walk;
    start_header_probe(&walk, probe);
    wchar_t* wide = static_cast<wchar_t*>(malloc(wide_path_capacity * sizeof(wchar_t)));
    uint8_t* buffer = static_cast<uint8_t*>(malloc(jpeg_probe_read));
    HANDLE file = INVALID_HANDLE_VALUE;
    if (wide && buffer && utf8_to_wide_path(path, wide, wide_path_capacity) && regular_file(wide))
        file = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    MarkerVerdict verdict = file == INVALID_HANDLE_VALUE ? MarkerVerdict::Refused : MarkerVerdict::NeedMore;
    DWORD want = jpeg_probe_first_read;
    while (verdict == MarkerVerdict::NeedMore) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, want, &got, nullptr)) got = 0;
        verdict = probe_header_bytes(&walk, probe, buffer, got);
        want = jpeg_probe_read;
    }
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    free(buffer);
    free(wide);
    return verdict == MarkerVerdict::Within;
}

JpegEffort jpeg_effort(const JpegPicture& picture) {
    return picture.decoder ? picture.decoder->effort : JpegEffort{ 0, 0 };
}

bool open_jpeg_memory(JpegPicture* picture, const uint8_t* data, size_t size) {
    *picture = JpegPicture{ nullptr, 0, 0 };
    if (!data || size == 0 || size > 0xFFFFFFFFu) return false;
    MarkerWalk walk;
    start_marker_walk(&walk);
    if (walk_markers(&walk, data, size) != MarkerVerdict::Within) return false;
    JpegDecoder* d = new_decoder();
    picture->decoder = d;
    if (d) d->effort = JpegEffort{ size, walk.work.walked_blocks };
    const bool ok = d && SUCCEEDED(d->factory->CreateStream(&d->stream)) &&
                    SUCCEEDED(d->stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))) &&
                    SUCCEEDED(d->factory->CreateDecoderFromStream(d->stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                                                  &d->decoder));
    if (!ok) {
        close_jpeg(picture);
        return false;
    }
    return finish_open(picture);
}

// 32-bit BGR pixels to R, G, B bytes in place, as the area average takes them.
// (WIC on Wine converts grey pictures to 32-bit BGR but not to 24-bit RGB.)
static void bgrx_to_rgb(uint8_t* row, int32_t width) {
    for (int32_t x = 0; x < width; x++) {
        const uint8_t blue = row[4 * x], green = row[4 * x + 1], red = row[4 * x + 2];
        row[3 * x] = red;  // never past pixel x's own bytes: 3x + 2 < 4x + 4
        row[3 * x + 1] = green;
        row[3 * x + 2] = blue;
    }
}

// NOTE: the converter is asked for a band of rows at a time, so what this code
// holds is one band of 32-bit rows and the resampler's tables, whatever the
// picture's size. WIC's own decoder may hold more: Wine's decodes the whole
// frame (3 bytes a pixel) when the picture is opened.
bool decode_jpeg_scaled(JpegPicture* picture, int32_t w, int32_t h, uint32_t* out, int64_t out_stride,
                        const std::atomic<bool>* stop) {
    JpegDecoder* d = picture->decoder;
    if (!d || d->decoded || !jpeg_decode_size_allowed(w, h, out_stride)) return false;
    d->decoded = true;
    const int32_t sw = static_cast<int32_t>(picture->width);
    const int32_t sh = static_cast<int32_t>(picture->height);
    const size_t row_bytes = 4 * static_cast<size_t>(sw);
    int32_t strip_rows = static_cast<int32_t>(strip_bytes / row_bytes);
    if (strip_rows < 1) strip_rows = 1;
    IWICFormatConverter* converter = nullptr;
    AreaAverage average;
    uint8_t* strip = static_cast<uint8_t*>(malloc(row_bytes * static_cast<size_t>(strip_rows)));
    void* tables = malloc(area_average_bytes(sw, w));
    bool ok = strip && tables && SUCCEEDED(d->factory->CreateFormatConverter(&converter)) &&
              SUCCEEDED(converter->Initialize(d->frame, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr,
                                              0.0, WICBitmapPaletteTypeCustom));
    if (ok) {
        start_area_average(&average, tables, sw, sh, w, h);
        for (int32_t y = 0; ok && y < sh; y += strip_rows) {
            if (stop && stop->load(std::memory_order_relaxed)) ok = false;
            const int32_t rows = sh - y < strip_rows ? sh - y : strip_rows;
            const WICRect rect = { 0, y, sw, rows };
            ok = ok && SUCCEEDED(converter->CopyPixels(&rect, static_cast<UINT>(row_bytes),
                                                       static_cast<UINT>(row_bytes * static_cast<size_t>(rows)),
                                                       strip));
            for (int32_t i = 0; ok && i < rows; i++) {
                uint8_t* row = strip + static_cast<size_t>(i) * row_bytes;
                bgrx_to_rgb(row, sw);
                add_area_average_row(&average, row, out, out_stride);
            }
        }
        ok = ok && average.dst_row == h;
    }
    release(&converter);
    free(tables);
    free(strip);
    return ok;
}

void close_jpeg(JpegPicture* picture) {
    JpegDecoder* d = picture->decoder;
    if (d) {
        release(&d->frame);
        release(&d->decoder);
        release(&d->stream);
        release(&d->factory);
        if (d->com_entered) CoUninitialize();
        free(d);
    }
    *picture = JpegPicture{ nullptr, 0, 0 };
}
