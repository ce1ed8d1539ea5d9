/*
 * Checks how a URL text is split into scheme, user, host, port, path, query and fragment, and how
 * single parameters are looked up and decoded. Each test parses a literal and compares the parts,
 * including texts that lack some of them.
 */
#include <gtest/gtest.h>

#include "TavoAppFramework/app/TavoURL.h"

namespace {

TEST(TavoURLTest, ComponentsOfAFullUrl)
{
    // Scheme and host are lowercased; path, query and parameter names keep their case, so "code"
    // does not find "Code". The path loses its leading slash.
    const TavoURL url("HTTPS://Game.Example.ORG/gift/open?Code=abc&x=1#target_url=http%3A%2F%2Fa.b%2F&z=2");
    EXPECT_EQ(url.GetScheme(), "https");
    EXPECT_EQ(url.GetHost(), "game.example.org");
    EXPECT_EQ(url.GetPath(), "gift/open");
    EXPECT_EQ(url.GetQuery(), "Code=abc&x=1");
    EXPECT_EQ(url.GetQueryParameter("Code"), "abc");
    EXPECT_EQ(url.GetQueryParameter("code"), "");
    EXPECT_EQ(url.GetFragmentParameter("target_url"), "http://a.b/");
    EXPECT_FALSE(url.IsEmpty());
}

TEST(TavoURLTest, AuthorityForms)
{
    const TavoURL port("http://host:8080/p;params?q=1");
    EXPECT_EQ(port.GetHost(), "host");
    EXPECT_EQ(port.GetPort(), "8080");
    EXPECT_EQ(port.GetPath(), "p");
    EXPECT_EQ(port.GetPathParameters(), "params");
    EXPECT_EQ(port.GetQuery(), "q=1");

    const TavoURL user("http://me@host/a:b");
    EXPECT_EQ(user.GetUser(), "me");
    EXPECT_EQ(user.GetHost(), "host");
    EXPECT_EQ(user.GetPath(), "a:b");  // a colon after the path began stays in it
}

TEST(TavoURLTest, WithoutSlashesTheRestIsThePath)
{
    // Only "//" after the scheme leads to further splitting, so here the '?' stays in the path.
    const TavoURL mail("mailto:someone@example.org?subject=hi");
    EXPECT_EQ(mail.GetScheme(), "mailto");
    EXPECT_EQ(mail.GetPath(), "someone@example.org?subject=hi");
    EXPECT_EQ(mail.GetQuery(), "");
    EXPECT_EQ(mail.GetQueryParameter("subject"), "");

    // No scheme is found and the parts stay empty, but IsEmpty is about the whole text.
    const TavoURL plain("no colon here");
    EXPECT_EQ(plain.GetScheme(), "");
    EXPECT_EQ(plain.GetHost(), "");
    EXPECT_EQ(plain.GetPath(), "");
    EXPECT_FALSE(plain.IsEmpty());
    EXPECT_TRUE(TavoURL("").IsEmpty());
}

TEST(TavoURLTest, ParametersAndDecoding)
{
    // In "last", %2B becomes a plus, the literal '+' a space and %41 an 'A'.
    const TavoURL url("x://h/?a=1&skipped&c=d=e&last=%2B+%41&bare=50%");
    EXPECT_EQ(url.GetQueryParameter("a"), "1");
    EXPECT_EQ(url.GetQueryParameter("skipped"), "");
    EXPECT_EQ(url.GetQueryParameter("c=d"), "e");  // the last '=' splits
    EXPECT_EQ(url.GetQueryParameter("last"), "+ A");
    EXPECT_EQ(url.GetQueryParameter("bare"), "50%");
    // Escapes with wrong or missing hex digits stay as written.
    EXPECT_EQ(TavoURL::PercentDecode("%zz%4"), "%zz%4");
}

} // namespace
