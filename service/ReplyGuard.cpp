#include "service/ReplyGuard.h"

#include <algorithm>
#include <cstdint>

namespace fx {

namespace {

// A reply carries a few dozen elements (the tables travel as text), a
// handful of attributes, namespace declarations, ids and references each.
// Past these the engine's look-ups (every attribute name seen so far, walked
// for each element; namespaces; ids against references, resolved after the
// last byte where no time-out is checked) would take time growing with the
// square or the cube of the count, and every element of the Body is a
// record it builds and keeps. Each reference receives a copy of the value
// it refers to, which may be a text of 16 MB, and a chain of references
// copies along its length: a reply refers to its return value once, and
// four references keep the copies under 100 MB and a second.
constexpr StrictXmlReader::Limits replyLimits{
    4096,                 // elements
    ReplyGuard::maxDepth, // depth
    64,                   // attributes per element
    1024,                 // attributes
    256,                  // namespace declarations in scope
    256,                  // namespace declarations
    256,                  // ids
    4,                    // references
    // A tag, comment or processing instruction of a reply is a few hundred
    // bytes; the engine may read the first pieces of one before its end has
    // come, so this is also what it may see of one not yet judged.
    16 * 1024,
};

// Past a '?' in a processing instruction the engine and XML part ways over
// '<' and '>': the two would read different markup from there on.
bool endsEarlyForTheEngine(std::string_view instruction, std::size_t from) {
    const std::size_t q = instruction.find('?', from);
    return q != std::string_view::npos &&
           instruction.find_first_of("<>", q) != std::string_view::npos;
}

std::size_t padded(std::size_t n) {
    return (n + 3) & ~std::size_t(3);
}

} // namespace

ReplyGuard::ReplyGuard(Framing framing, std::size_t envelopeBytes, bool lastRecord)
    : framing_(framing), xml_(replyLimits, StrictXmlReader::Encoding::Declared, this),
      envelopeLeft_(framing == Framing::Dime ? envelopeBytes : SIZE_MAX), dimeDone_(lastRecord),
      dimeSkip_(padded(envelopeBytes) - envelopeBytes) {
    if (framing == Framing::Mime)
        xml_.stopAtRootEnd();
}

bool ReplyGuard::feed(const char* data, std::size_t size) {
    if (refused())
        return false;
    const std::size_t envelope = std::min(size, envelopeLeft_);
    if (envelope && !feedEnvelope(data, envelope))
        return false;
    envelopeLeft_ -= envelope;
    if (framing_ != Framing::Dime || envelopeLeft_ > 0)
        return true;
    if (!xml_.rootClosed()) {
        refuse("the envelope runs past its DIME record");
        return false;
    }
    return feedDime(data + envelope, size - envelope);
}

bool ReplyGuard::feedEnvelope(const char* data, std::size_t size) {
    if (!xml_.feed(data, size)) {
        if (!refused())
            refuse(xml_.detail() + " (line " + std::to_string(xml_.line()) + ", column " +
                   std::to_string(xml_.column()) + ")");
        return false;
    }
    // An unfinished processing instruction the engine would end already.
    const std::string& pending = xml_.pending();
    if (pending.compare(0, 2, "<?") == 0 && endsEarlyForTheEngine(pending, 2)) {
        refuse("a processing instruction with '<' or '>' after a '?'");
        return false;
    }
    return !refused();
}

// The records after the envelope's, from their 12-byte headers: flags,
// then the lengths of options, id, type (16 bits each) and data (32 bits),
// each field padded to a multiple of four.
bool ReplyGuard::feedDime(const char* data, std::size_t size) {
    while (size > 0 && !dimeDone_) {
        if (dimeSkip_ > 0) {
            const std::size_t n = std::min(size, dimeSkip_);
            dimeSkip_ -= n;
            data += n;
            size -= n;
            continue;
        }
        const std::size_t n = std::min(size, 12 - dimeHead_.size());
        dimeHead_.append(data, n);
        data += n;
        size -= n;
        if (dimeHead_.size() < 12)
            break;
        if (++attachments_ > maxAttachments) {
            refuse("more than " + std::to_string(maxAttachments) + " attachments");
            return false;
        }
        const auto byte = [&](int i) { return std::size_t(std::uint8_t(dimeHead_[i])); };
        dimeSkip_ = padded(byte(2) << 8 | byte(3)) + padded(byte(4) << 8 | byte(5)) +
                    padded(byte(6) << 8 | byte(7)) +
                    padded(byte(8) << 24 | byte(9) << 16 | byte(10) << 8 | byte(11));
        dimeDone_ = (byte(0) & 0x02) != 0; // message end
        dimeHead_.clear();
    }
    return true;
}

void ReplyGuard::processingInstruction(std::string_view, std::string_view data) {
    if (xml_.rootClosed()) {
        refuse("a processing instruction after the envelope");
        return;
    }
    if (endsEarlyForTheEngine(data, 0))
        refuse("a processing instruction with '<' or '>' after a '?'");
}

void ReplyGuard::text(std::string_view utf8, bool startsRun) {
    if (!xml_.latin1())
        return;
    if (startsRun)
        runHead_.clear();
    // U+00EF U+00BB U+00BF, as the reader reports them.
    static constexpr std::string_view bom = "\xC3\xAF\xC2\xBB\xC2\xBF";
    if (runHead_.size() >= bom.size())
        return;
    runHead_.append(utf8.substr(0, bom.size() - runHead_.size()));
    if (runHead_ == bom)
        refuse("a byte order mark after a tag of a Latin-1 reply");
}

void ReplyGuard::refuse(const std::string& why) {
    if (refused())
        return;
    reason_ = why;
    xml_.refuse(StrictXmlReader::Refusal::Other, why);
}

} // namespace fx
