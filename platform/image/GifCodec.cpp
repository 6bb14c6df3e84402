// GIF through giflib: the first picture of the file, on its logical screen.
// Records are walked by hand (not DGifSlurp) so a frame's size is checked
// before anything is allocated for it.
#include "platform/Exception.h"
#include "platform/image/ColorQuantizer.h"
#include "platform/image/ImageCodecs.h"
#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <memory>
#include <vector>

namespace fx::codec {
namespace {

struct Source {
    const unsigned char* data;
    size_t size;
    size_t pos;
};

int readFromMemory(GifFileType* gif, GifByteType* out, int count) {
    auto* s = static_cast<Source*>(gif->UserData);
    if (count <= 0)
        return 0;
    const size_t n = std::min(size_t(count), s->size - s->pos);
    std::memcpy(out, s->data + s->pos, n);
    s->pos += n;
    return int(n);
}

int writeToSink(GifFileType* gif, const GifByteType* bytes, int count) {
    return count >= 0 && static_cast<Sink*>(gif->UserData)->write(bytes, size_t(count)) ? count : 0;
}

QString reasonOf(int code) {
    const char* text = GifErrorString(code);
    return QString::fromLatin1(text ? text : "GIF error");
}

class Decoder {
public:
    explicit Decoder(Source* source) {
        int error = 0;
        gif_ = DGifOpen(source, readFromMemory, &error);
        if (!gif_)
            throw EFOpenError(reasonOf(error));
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder() {
        int error = 0;
        DGifCloseFile(gif_, &error);
    }
    GifFileType* get() const { return gif_; }
    void check(int result) const {
        if (result == GIF_ERROR)
            throw EFOpenError(QStringLiteral("The picture data is damaged or cut off (%1).")
                                  .arg(reasonOf(gif_->Error)));
    }

private:
    GifFileType* gif_ = nullptr;
};

using Frame = std::unique_ptr<GifByteType[]>;

// Interlaced rows come in four passes: every 8th from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1. The buffer is not cleared first: its
// memory is only taken up as rows really arrive, so a file that ends early
// costs what it held.
Frame readFrame(const Decoder& d, int width, int height, bool interlaced) {
    Frame frame = std::make_unique_for_overwrite<GifByteType[]>(size_t(width) * size_t(height));
    const auto line = [&](int y) {
        d.check(DGifGetLine(d.get(), &frame[size_t(y) * width], width));
    };
    if (interlaced) {
        constexpr int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < height; y += step[pass])
                line(y);
    } else {
        for (int y = 0; y < height; ++y)
            line(y);
    }
    return frame;
}

QRgb colourOf(const ColorMapObject* map, int index) {
    if (!map)
        return qRgb(index, index, index);
    if (index >= map->ColorCount)
        return qRgb(0, 0, 0);
    const GifColorType& c = map->Colors[index];
    return qRgb(c.Red, c.Green, c.Blue);
}

QSize screenOf(const GifFileType* gif) {
    return QSize(gif->SWidth > 0 ? gif->SWidth : gif->Image.Width,
                 gif->SHeight > 0 ? gif->SHeight : gif->Image.Height);
}

QImage compose(const GifFileType* gif, QSize screen, const Frame& frame, int transparent) {
    const GifImageDesc& desc = gif->Image;
    const int width = screen.width();
    const int height = screen.height();
    QImage image =
        allocate(width, height, transparent >= 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (transparent >= 0)
        image.fill(Qt::transparent);
    else if (gif->SColorMap && gif->SBackGroundColor < gif->SColorMap->ColorCount)
        image.fill(colourOf(gif->SColorMap, gif->SBackGroundColor));
    else
        image.fill(Qt::black);
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    const int right = std::min(width, desc.Left + desc.Width);
    const int bottom = std::min(height, desc.Top + desc.Height);
    for (int y = std::max(0, desc.Top); y < bottom; ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const GifByteType* in = &frame[size_t(y - desc.Top) * size_t(desc.Width)];
        for (int x = std::max(0, desc.Left); x < right; ++x) {
            const int index = in[x - desc.Left];
            if (index != transparent)
                out[x] = colourOf(map, index);
        }
    }
    return image;
}

// The frames after the first, counted by walking their records without
// decoding them; a damaged tail ends the count.
int framesAfterFirst(const Decoder& d) {
    GifFileType* gif = d.get();
    int frames = 0;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR || type == TERMINATE_RECORD_TYPE)
            return frames;
        GifByteType* block = nullptr;
        if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) == GIF_ERROR)
                return frames;
            ++frames;
            int size = 0;
            if (DGifGetCode(gif, &size, &block) == GIF_ERROR)
                return frames;
            while (block)
                if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
                    return frames;
        } else if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return frames;
            while (block)
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return frames;
        } else {
            return frames;
        }
    }
}

} // namespace

QImage decodeGif(const QByteArray& data, SaveParams* params) {
    // GIF stores none of the saving parameters, only how many frames it has.
    Source source{reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()), 0};
    Decoder d(&source);
    GifFileType* gif = d.get();
    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        d.check(DGifGetRecordType(gif, &type));
        if (type == IMAGE_DESC_RECORD_TYPE) {
            d.check(DGifGetImageDesc(gif));
            const GifImageDesc& desc = gif->Image;
            // Both the frame (a byte a pixel) and the screen it is drawn on
            // must fit what the file can hold, before either is allocated.
            const QSize screen = screenOf(gif);
            checkDimensions(desc.Width, desc.Height);
            checkFits(screen.width(), screen.height(), data.size(), 4,
                      qint64(desc.Width) * desc.Height);
            const auto frame = readFrame(d, desc.Width, desc.Height, desc.Interlace);
            QImage image = compose(gif, screen, frame, transparent);
            if (params)
                params->frameCount = 1 + framesAfterFirst(d);
            return image;
        }
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            d.check(DGifGetExtension(gif, &code, &block));
            GraphicsControlBlock gcb;
            if (code == GRAPHICS_EXT_FUNC_CODE && block &&
                DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
                transparent = gcb.TransparentColor;
            while (block)
                d.check(DGifGetExtensionNext(gif, &block));
        } else if (type == TERMINATE_RECORD_TYPE) {
            throw EFOpenError(QStringLiteral("The file holds no picture."));
        }
    }
}

void encodeGif(const Picture& picture, const SaveParams& params, Sink& sink) {
    Q_UNUSED(params);
    Rows rows(picture, Rows::Form::Keep);
    if (rows.width() > 65535 || rows.height() > 65535)
        throw EFCreateError(QStringLiteral("The picture is too large for GIF."));
    ColorQuantizer quantizer(rows, 256);
    const QList<QRgb>& palette = quantizer.palette();
    const int bits = GifBitSize(int(std::max<qsizetype>(2, palette.size())));
    std::vector<GifColorType> colours(size_t(1) << bits, GifColorType{0, 0, 0});
    for (qsizetype i = 0; i < palette.size(); ++i) {
        const QRgb c = palette[i];
        colours[size_t(i)] = {GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }

    int error = 0;
    GifFileType* gif = EGifOpen(&sink, writeToSink, &error);
    if (!gif)
        throw EFCreateError(reasonOf(error));
    ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
    const auto close = [&] {
        int ignored = 0;
        EGifCloseFile(gif, &ignored);
        GifFreeMapObject(map);
    };
    const auto fail = [&](int code) {
        close();
        throw EFCreateError(reasonOf(code));
    };
    if (!map)
        fail(E_GIF_ERR_NOT_ENOUGH_MEM);
    const int transparent = quantizer.transparentIndex();
    EGifSetGifVersion(gif, transparent >= 0);
    if (EGifPutScreenDesc(gif, rows.width(), rows.height(), bits, 0, map) == GIF_ERROR)
        fail(gif->Error);
    if (transparent >= 0) {
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, transparent};
        GifByteType block[4];
        EGifGCBToExtension(&gcb, block);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block) == GIF_ERROR)
            fail(gif->Error);
    }
    if (EGifPutImageDesc(gif, 0, 0, rows.width(), rows.height(), false, nullptr) == GIF_ERROR)
        fail(gif->Error);
    std::vector<GifByteType> line(size_t(rows.width()));
    for (int y = 0; y < rows.height(); ++y) {
        try {
            quantizer.indices(y, line.data());
        } catch (...) {
            close();
            throw;
        }
        if (EGifPutLine(gif, line.data(), rows.width()) == GIF_ERROR)
            fail(gif->Error);
    }
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        throw EFCreateError(reasonOf(error));
}

} // namespace fx::codec
