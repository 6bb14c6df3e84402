#pragma once
// What stands between a reply's bytes and the SOAP engine: every byte of the
// body passes here before the engine reads it (the context's receive hook
// feeds it piece by piece), and a refusal makes the receive fail, so the
// call fails as a cut-off line does.
//
// The envelope goes through StrictXmlReader with the bounds of a reply. The
// engine reads XML more leniently than XML is written, and in a few places
// it reads well-formed XML differently; where that difference could show
// it markup the reader took for something else, the reply is refused:
// - a processing instruction with '<' or '>' after a '?' (the engine ends
//   it at the first '>' after its first '?'), also while it is unfinished;
// - a Latin-1 reply whose text after a tag starts with the bytes of a UTF-8
//   byte order mark (where the engine looks for the next element it then
//   switches to UTF-8, in which a lead byte swallows the '<' after it).
// The engine reads a piece as soon as the parser has taken it, so it may
// read the first pieces of an unfinished tag, comment or processing
// instruction (16 KB at most) before the parser has seen its end; it reads
// such a token as the parser does, but for the processing instruction
// above, which is refused as it comes.
// A Latin-1 reply is read by the engine as Latin-1 throughout, however the
// declaration is spelt (see latin1()). After the envelope come only blanks
// and comments; in a DIME reply the envelope is its first record, in a MIME
// reply its root part.
//
// Attachments: the service sends none, but SOAP with Attachments is read as
// before, up to a few. The DIME records after the envelope are followed
// from their headers, and a record past the bound is refused as its header
// arrives; MIME parts are counted where the engine begins each (the
// context's MIME hook, with maxAttachments).
#include "service/StrictXmlReader.h"

#include <cstddef>
#include <string>

namespace fx {

class ReplyGuard : private StrictXmlReader::Events {
public:
    // Attachments a reply may carry besides its envelope.
    static constexpr int maxAttachments = 8;
    // Elements open at once: the reader's bound and the engine's own.
    static constexpr int maxDepth = 64;

    enum class Framing {
        Plain, // the body is the envelope
        Dime,  // the envelope is the first record's data
        Mime,  // the envelope is the root part
    };

    // envelopeBytes: the DIME record's data size (Framing::Dime); lastRecord:
    // that record ends the message.
    ReplyGuard(Framing framing, std::size_t envelopeBytes = 0, bool lastRecord = false);

    // The next bytes of the body, from where the envelope begins, as the
    // engine will read them. False once the reply is refused.
    bool feed(const char* data, std::size_t size);

    bool refused() const { return !reason_.empty(); }
    // Why, in English, for logs and tests.
    const std::string& reason() const { return reason_; }
    // The engine must read the reply as Latin-1.
    bool latin1() const { return xml_.latin1(); }

private:
    void processingInstruction(std::string_view target, std::string_view data) override;
    void text(std::string_view utf8, bool startsRun) override;
    bool feedEnvelope(const char* data, std::size_t size);
    bool feedDime(const char* data, std::size_t size);
    void refuse(const std::string& why);

    Framing framing_;
    StrictXmlReader xml_;
    std::size_t envelopeLeft_;
    std::string reason_;
    std::string runHead_; // the first bytes of the text after a tag
    // DIME records after the envelope.
    bool dimeDone_;
    std::size_t dimeSkip_;
    std::string dimeHead_;
    int attachments_ = 0;
};

} // namespace fx
