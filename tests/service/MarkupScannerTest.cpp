// The markup count under the reply and table readers: quotes, comments and
// the like never make it lose count, and markup a reader could take another
// way is refused rather than guessed at.
#include "service/MarkupScanner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr fx::MarkupScanner::Limits smallLimits{8, 8, 8, 8, 64};

struct Outcome {
    bool failed;
    bool unclear;
};

// The text whole, then again one character at a time, as a reply may come.
Outcome scan(const std::string& text, const fx::MarkupScanner::Limits& limits = smallLimits) {
    fx::MarkupScanner whole(limits), piecewise(limits);
    whole.feed(text.data(), text.size());
    for (const char c : text)
        piecewise.feed(&c, 1);
    EXPECT_EQ(whole.failed(), piecewise.failed()) << text;
    EXPECT_EQ(whole.consumed(), piecewise.consumed()) << text;
    return {whole.failed(), whole.unclear()};
}

std::string refs(int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += "<m href=\"#a\"/>";
    return out;
}

} // namespace

// Wherever a quote stands outside a start tag, the references after it still
// count: the bound's worth reads, one more is refused.
TEST(MarkupScanner, QuotesOutsideStartTagsLeaveTheCountExact) {
    const struct {
        const char* name;
        const char* prolog;  // before the root element
        const char* content; // first in it
    } placements[] = {
        {"comment", "", "<!-- ><x \" -->"},
        {"comment before the root", "<!-- ><x a=\"1 ' -->", ""},
        {"comments of dashes", "", "<!-- - \" - --><!---->"},
        {"processing instruction", "<?xml version=\"1.0\"?><?pi ><x \" ?>", ""},
        {"CDATA section", "", "<![CDATA[ ><x \" ]] ] ]]]>"},
        {"document type", "<!DOCTYPE r [<!ENTITY e 'say \"hi'><!-- \" --><?pi ' ?>]>", ""},
        {"document type, external", "<!DOCTYPE r SYSTEM \"a'b\">", ""},
        {"value quoted the other way", "", "<x a='\"' b=\"'\"/>"},
        {"references", "", "&quot;<x a=\"&quot;&#34;\">&apos;</x>"},
        {"text", "", "\" ' = a=\"b"},
    };
    for (const auto& p : placements) {
        SCOPED_TRACE(p.name);
        const auto document = [&](int n) {
            return std::string(p.prolog) + "<r>" + p.content + refs(n) + "</r>";
        };
        const Outcome within = scan(document(8));
        EXPECT_FALSE(within.failed);
        const Outcome past = scan(document(9));
        EXPECT_TRUE(past.failed);
        EXPECT_FALSE(past.unclear);
    }
}

// Markup the SOAP engine reads one way and XML another (or the engine one
// way in one place and another way elsewhere) is refused where it starts:
// what follows it is never left uncounted.
TEST(MarkupScanner, MarkupReadersCouldTakeEitherWayIsRefused) {
    const struct {
        const char* prolog;
        const char* content;
    } cases[] = {
        {"", "<!-- -- > <m href='#a'/> -->"}, // the engine's comment ends at the '>'
        {"", "<!-- a --->"},
        {"", "<?pi ? > <m href='#a'/> ?>"}, // the engine's ends at the '>' too
        {"", "<m a=x href=#a/>"},           // unquoted values
        {"", "<m a b=\"1\"/>"},             // an attribute without a value
        {"", "<m a=\"<!--\" b=\"-->\"/>"},  // '<' in a value
        {"", "<m a=\"&quot\"/>"},           // a reference with no ';'
        {"", "&<!--; <m href='#a'/> -->"},  // the engine swallows up to 7 characters
        {"", "& amp;"},
        {"", "< m/>"}, // the engine skips the blank: "< !--" is a comment to it
        {"", "<%m a=\"1\"%>"},
        {"", "<!ELEMENT m ANY>"}, // an unknown '<!' construct
        {"", "<![IGNORE[ x ]]>"},
        {"", "<m a=\"1\"b=\"2\"/>"},
        {"", "<m/ >"},
        {"", "<m></m &amp;>"},
        {"", "<!DOCTYPE r>"},
        {"<!DOCTYPE r SYSTEM \"a > <m href='#a'/>\">", ""}, // '>' ends it for the engine
        {"<!DOCTYPE r [<!-- > -->]>", ""},
        {"<!DOCTYPE r [<?pi > ?>]>", ""},
        {"<!DOCTYPE r [<!ENTITY e \"<\">]>", ""},
        {"<!DOCTYPE r [<!ENTITY e <!x>>]>", ""},
        {"</r>", ""},
    };
    for (const auto& c : cases) {
        const std::string text = std::string(c.prolog) + "<r>" + c.content + "</r>";
        SCOPED_TRACE(text);
        const Outcome o = scan(text);
        EXPECT_TRUE(o.failed);
        EXPECT_TRUE(o.unclear);
    }
}

TEST(MarkupScanner, CountsEachKindUnderAnyPrefixAndStopsAfterTheRoot) {
    const auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    const struct {
        const char* name;
        std::string within; // at the bound
        std::string past;   // one over it
    } cases[] = {
        {"attributes of one element", "<r" + repeat(" a=\"1\"", 8) + "/>",
         "<r" + repeat(" a=\"1\"", 9) + "/>"},
        {"attributes in all", "<r>" + repeat("<m a='1' b='2'/>", 32) + "</r>",
         "<r>" + repeat("<m a='1' b='2'/>", 32) + "<m c='3'/></r>"},
        {"namespace declarations", "<r>" + repeat("<m xmlns='u' xmlns:p='u'/>", 4) + "</r>",
         "<r>" + repeat("<m xmlns='u' xmlns:p='u'/>", 4) + "<m xmlns:q='u'/></r>"},
        {"ids, also prefixed", "<r>" + repeat("<m id='a' enc:id='b'/>", 4) + "</r>",
         "<r>" + repeat("<m id='a' enc:id='b'/>", 4) + "<m id='c'/></r>"},
        {"references under a long prefix",
         "<r>" + repeat("<m averyveryverylongprefix:ref='#a'/>", 8) + "</r>",
         "<r>" + repeat("<m averyveryverylongprefix:ref='#a'/>", 8) + "<m href='#b'/></r>"},
        {"tokens of a document type", "<!DOCTYPE r [<!ENTITY e 'x'><!ENTITY f 'y'><!--c-->]><r/>",
         "<!DOCTYPE r [<!ENTITY e 'x'><!ENTITY f 'y'><!--c--><?p?>]><r/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(scan(c.within).failed);
        const Outcome past = scan(c.past);
        EXPECT_TRUE(past.failed);
        EXPECT_FALSE(past.unclear);
    }
    // Names that merely resemble the counted ones count as plain attributes.
    EXPECT_FALSE(scan("<r>" + repeat("<m xmlnsx='1' ids='2' hrefs='3'/>", 9) + "</r>").failed);

    // After the root's end tag nothing is read: an attachment may follow.
    fx::MarkupScanner s(smallLimits);
    const std::string reply = "<?xml version='1.0'?><r><m href='#a'/></r>";
    const std::string attachment = "\x01<\x02& \"<!-- " + refs(20);
    EXPECT_TRUE(s.feed(reply.data(), reply.size()));
    EXPECT_TRUE(s.done());
    EXPECT_TRUE(s.feed(attachment.data(), attachment.size()));
    EXPECT_EQ(s.consumed(), reply.size());
    // An empty root is no end: the engine reads on past it.
    EXPECT_TRUE(scan("<r/>" + refs(9)).failed);
    // UTF-16 as the tables come.
    const std::u16string wide = u"<表 名='值'><m href='#a'/></表>";
    fx::MarkupScanner w(smallLimits);
    EXPECT_TRUE(w.feed(wide.data(), wide.size()));
    EXPECT_TRUE(w.done());
}
