#include "core/capture/CredentialDetector.h"

#include "core/capture/PasteboardFilter.h"
#include "support/PrintTo.h"

#include <QtGlobal>
#include <gtest/gtest.h>

namespace tessarine {
namespace {

using namespace Qt::StringLiterals;

const QString kJwt = u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.dozjgNryP4J3jVmNHl0w5N_XgL0n3I9PlFUP0THsR8U"_s;

QString lines(const QString& line, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(line);
    return list.join(u'\n');
}

struct TextCase {
    const char* name;
    QString text;
    bool credential;
    friend void PrintTo(const TextCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name, c.text); }
};

// Through isCredential with no pasteboard types and no source application.
const TextCase kTexts[] = {
    // Web addresses.
    {"WebAddressWithUserAndPassword", u"https://alice:s3cret@example.com/repo.git"_s, true},
    {"WebAddressSchemeInUpperCase", u"HTTPS://alice:s3cret@example.com"_s, true},
    {"PlainHttpWithUserAndPassword", u"http://alice:s3cret@example.com"_s, true},
    {"WebAddressWithUserOnly", u"https://alice@example.com/"_s, false},
    {"WebAddressWithEmptyPassword", u"https://alice:@example.com/"_s, false},
    {"WebAddressWithoutUserInformation", u"https://example.com/path?q=1"_s, false},
    {"BareWebAddressIsDecidedByItsUserInformationAlone", uR"(https://example.com/?q="password":x)"_s, false},
    {"BarePercentInPassword", u"http://alice:pa%zz@example.com"_s, true},
    {"PipeAndBracesInPassword", u"https://alice:p|a{s}s@example.com/"_s, true},
    {"CaretAndBacktickInPassword", u"https://alice:p^a`ss@example.com"_s, true},
    {"UnparseableWebAddress", u"http://alice:s3cret@[::1"_s, false},
    {"WebAddressFollowedBySpaceGoesOn", uR"(https://example.com/?q="password": x)"_s, true},
    {"OtherSchemeIsNoWebAddress", u"ftp://alice:s3cret@example.com"_s, false},
    {"LongSInSchemeIsNoWebAddress", u"http\u017F://alice:s3cret@example.com"_s, false},
    // Paths.
    {"OneLineAbsolutePath", uR"(/Users/alice/"password":x)"_s, false},
    {"OneLineHomePath", u"~/keys/password:hunter22"_s, false},
    {"PathOnFirstOfTwoLines", u"/etc/app.conf\npassword: hunter22"_s, true},
    // Colours.
    {"HexColourThatLooksLikeAStrongPassword", u"#A1b2C3d4"_s, false},
    {"ColourWithSurroundingSpace", u"  #0a84ff  "_s, false},
    // Lengths.
    {"ThreeCharacters", u"p:1"_s, false},
    {"MoreThan1200Characters", u"password: "_s + QString(1200, u'x'), false},
    {"Exactly1200Characters", u"password: "_s + QString(1190, u'x'), true},
    // Service tokens and private keys.
    {"ServiceToken", u"ghp_aB3dE5gH7jK9mN1pQrStUvWxYz0123456789"_s, true},
    {"PrivateKeyBlock", u"-----BEGIN EC PRIVATE KEY-----\nMHcCAQEEI\n-----END EC PRIVATE KEY-----"_s, true},
    // JSON web tokens.
    {"JsonWebToken", kJwt, true},
    {"JsonWebTokenWithoutDigits", u"eyJhbGciOiJIUzI.eyJzdWIiOiJhYmMi.sig"_s, true},
    {"JsonWebTokenWithShortSecondPart", u"eyJhbGciOiJIUzI.eyJzdWIi.abcdef"_s, false},
    // Labelled lines.
    {"ChinesePasswordWithFullWidthColon", u"密码：abc123"_s, true},
    {"ChineseLoginPasswordWithColon", u"登录密码:hunter2"_s, true},
    {"ChineseAccountWithSpace", u"账号 zhangsan"_s, true},
    {"ChineseUserNameWithEquals", u"用户名=root"_s, true},
    {"ChineseExtractionCodeInsideSentence", u"链接已发你，提取码:8a7b 记得查收"_s, true},
    {"ChinesePasswordFollowedByLetter", u"我的密码是abc"_s, false},
    {"ChineseLabelAtEndOfLine", u"请输入密码"_s, false},
    {"EnglishLabelWithColon", u"Password: hunter2"_s, true},
    {"EnglishLabelInUpperCaseWithSpaceAndEquals", u"PASSWORD = hunter2"_s, true},
    {"EnglishLabelWithSpaceAndColon", u"Username : alice"_s, true},
    {"EnglishLabelWithEquals", u"api_key=abc"_s, true},
    {"EnglishTwoWordLabel", u"user name: alice"_s, true},
    {"EnglishLabelOnLaterLine", u"Wi-Fi details\nSSID: home\nPWD: correcthorse"_s, true},
    {"QuotedKeyInJson", uR"({"client_secret": "abc"})"_s, true},
    {"SingleQuotedKeyInDictionary", u"{'access_token': 'abc'}"_s, true},
    {"QuotedLabelWithoutColon", uR"(the "password" field is required)"_s, false},
    {"LabelInMiddleOfSentence", u"Please reset your password: it expired"_s, false},
    {"LabelWithoutSeparator", u"passwordless login is on"_s, false},
    {"AuthorisationHeaderIsNoLabel", u"Authorization: Bearer abc"_s, false},
    {"TwelveLinesWithALabel", lines(u"note"_s, 11) + u"\npassword: hunter2"_s, true},
    {"ThirteenLinesWithALabel", lines(u"note"_s, 12) + u"\npassword: hunter2"_s, false},
    {"BlankLinesDoNotCount", lines(u"note\n \n"_s, 11) + u"\npassword: hunter2"_s, true},
    // Compact pairs.
    {"EmailColonPassword", u"alice@example.com:hunter22"_s, true},
    {"EmailSpacedColonPassword", u"alice@example.com : hunter22"_s, true},
    {"EmailColonPasswordWithSpace", u"alice@example.com:hunter 22"_s, false},
    {"EmailColonShortPassword", u"alice@example.com:abcde"_s, false},
    {"MobileColonPassword", u"13812345678:abcdef"_s, true},
    {"DashSeparatedPair", u"alice----password1"_s, true},
    {"DashSeparatedPairWithShortAccount", u"ab----password1"_s, false},
    {"DashSeparatedPairWithShortPassword", u"alice----pass"_s, false},
    {"DashSeparatedTriple", u"alice----hunter2----note"_s, true},
    {"MobileThenPasswordOnTwoLines", u"13812345678\nabcdef"_s, true},
    {"EmailThenPasswordOnTwoLines", u"alice@example.com\r\nhunter22"_s, true},
    {"TwoLinesWithShortPassword", u"alice@example.com\nabcde"_s, false},
    {"TwoLinesWithPasswordOf64", u"13812345678\n"_s + QString(64, u'a'), true},
    {"TwoLinesWithPasswordOf65", u"13812345678\n"_s + QString(65, u'a'), false},
    {"TwoLinesWithSpaceInPassword", u"alice@example.com\nhunter 22"_s, false},
    {"TwoLinesWithoutAccount", u"alice\nhunter22"_s, false},
    // Stand-alone passwords.
    {"ShortStrongPassword", u"Abc123!x"_s, true},
    {"LowerCaseStrongPassword", u"hunter2!"_s, true},
    {"StrongPasswordOf64", u"Aa1!"_s.repeated(16), true},
    {"StrongPasswordOf65", u"Aa1!"_s.repeated(16) + u"x"_s, false},
    {"SevenCharacters", u"Ab1!xyz"_s, false},
    {"StrongSymbolWithoutDigit", u"Abcdefg!"_s, false},
    {"NoSymbolAtAll", u"Password12345678"_s, false},
    {"UnderscoresNeedTwelveCharacters", u"ab_cd_EF_12"_s, false},
    {"UnderscoresAtTwelveButNotFourteen", u"ab_cd_EF_123"_s, false},
    {"UnderscoresAtFourteen", u"ab_cd_EF_12345"_s, true},
    {"ThreeHyphenatedGroups", u"abC1-deF2-ghI3"_s, true},
    {"HyphensWithoutUpperCase", u"abc1-def2-ghi3"_s, false},
    {"Uuid", u"123e4567-E89B-12d3-A456-426614174000"_s, false},
    {"Slash", u"Abc123/!"_s, false},
    {"Backslash", u"Abc123\\!"_s, false},
    {"Quote", u"Abc\"123!"_s, false},
    {"Parentheses", u"Ab1!x()yz"_s, false},
    {"Arrow", u"a->B1!cde"_s, false},
    {"DoubleColon", u"Ab1::!cde"_s, false},
    {"NonAscii", u"Abc123!é"_s, false},
    {"InnerSpace", u"Abc 123!x"_s, false},
    // Ordinary text.
    {"Sentence", u"Meeting at 10:30 tomorrow in room 4"_s, false},
    {"EmailAlone", u"alice@example.com"_s, false},
    {"VersionNumber", u"Version 1.2.3"_s, false},
    {"CodeLine", u"std::vector<int> v{1, 2, 3};"_s, false},
    {"ChineseParagraph", u"今天天气很好，我们去公园散步吧。"_s, false},
};

class CredentialDetectorText : public ::testing::TestWithParam<TextCase> {};

TEST_P(CredentialDetectorText, AppliesTheTextRules)
{
    EXPECT_EQ(CredentialDetector::isCredential(GetParam().text, {}, std::nullopt), GetParam().credential);
}

INSTANTIATE_TEST_SUITE_P(Table, CredentialDetectorText, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CredentialDetector, TextFromAPasswordManagerIsACredentialWhateverItSays)
{
    for (const QString& manager : CredentialDetector::credentialManagerBundleIDs()) {
        SCOPED_TRACE(manager.toStdString());
        EXPECT_TRUE(CredentialDetector::isCredential(u"hello"_s, {}, manager));
        EXPECT_TRUE(CredentialDetector::isCredential(u" x "_s, {}, manager));
    }
    EXPECT_EQ(CredentialDetector::credentialManagerBundleIDs(),
              QSet<QString>(PasteboardFilter::defaultExcludedBundleIDs().begin(),
                            PasteboardFilter::defaultExcludedBundleIDs().end()));
}

struct LinuxManagerCase {
    const char* name;
    QString identity;
    friend void PrintTo(const LinuxManagerCase& c, std::ostream* os)
    {
        tessarine::testing::printCase(os, c.name, c.identity);
    }
};

class LinuxPasswordManager : public ::testing::TestWithParam<LinuxManagerCase> {};

TEST_P(LinuxPasswordManager, IsRecognisedAndAWindowClassWhateverItsCase)
{
    const QString id = GetParam().identity;
    EXPECT_TRUE(CredentialDetector::isCredential(u"hello"_s, {}, id));
    if (id.contains(u'.'))
        return;  // a desktop-file id keeps its case
    EXPECT_TRUE(CredentialDetector::isCredential(u"hello"_s, {}, id.toUpper()));
    EXPECT_TRUE(CredentialDetector::isCredential(u"hello"_s, {}, id.toLower()));
}

INSTANTIATE_TEST_SUITE_P(Table, LinuxPasswordManager,
                         ::testing::Values(LinuxManagerCase{"KeePassXCDesktopId", u"org.keepassxc.KeePassXC"_s},
                                           LinuxManagerCase{"KeePassXCClass", u"KeePassXC"_s},
                                           LinuxManagerCase{"KeePass2", u"KeePass2"_s},
                                           LinuxManagerCase{"OnePassword", u"1Password"_s},
                                           LinuxManagerCase{"Bitwarden", u"Bitwarden"_s},
                                           LinuxManagerCase{"Enpass", u"Enpass"_s},
                                           LinuxManagerCase{"Seahorse", u"org.gnome.seahorse.Application"_s},
                                           LinuxManagerCase{"SeahorseClass", u"Seahorse"_s},
                                           LinuxManagerCase{"Secrets", u"org.gnome.World.Secrets"_s},
                                           LinuxManagerCase{"KWalletManager", u"org.kde.kwalletmanager5"_s},
                                           LinuxManagerCase{"QtPass", u"QtPass"_s}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CredentialDetector, AnOrdinaryProgramIsNoPasswordManager)
{
    EXPECT_FALSE(CredentialDetector::isCredentialManager(u"org.gnome.TextEditor"_s));
    EXPECT_FALSE(CredentialDetector::isCredentialManager(u"keepass"_s));
    EXPECT_FALSE(CredentialDetector::isCredential(u"hello"_s, {}, u"xterm"_s));
}

TEST(CredentialDetector, PasswordManagerNeedsANonBlankText)
{
    const QString manager = u"org.keepassxc.keepassxc"_s;
    EXPECT_FALSE(CredentialDetector::isCredential(std::nullopt, {}, manager));
    EXPECT_FALSE(CredentialDetector::isCredential(QString(), {}, manager));
    EXPECT_FALSE(CredentialDetector::isCredential(u" \n\t\u3000"_s, {}, manager));
}

TEST(CredentialDetector, OtherApplicationsGetNoBenefitOfTheDoubt)
{
    EXPECT_FALSE(CredentialDetector::isCredential(u"hello"_s, {}, u"org.gnome.TextEditor"_s));
    EXPECT_FALSE(CredentialDetector::isCredential(u"hello"_s, {}, u"ORG.KEEPASSXC.KEEPASSXC"_s));
}

TEST(CredentialDetector, ConcealedMarkerMakesACredentialEvenWithoutText)
{
    for (const QString& type : PasteboardFilter::concealedUTIs()) {
        SCOPED_TRACE(type.toStdString());
        const QList<QStringList> items{{u"public.utf8-plain-text"_s}, {u"public.html"_s, type}};
        EXPECT_TRUE(CredentialDetector::isCredential(std::nullopt, items, std::nullopt));
        EXPECT_TRUE(CredentialDetector::isCredential(u"ordinary words"_s, items, std::nullopt));
    }
    EXPECT_EQ(CredentialDetector::concealedUTIs(), PasteboardFilter::concealedUTIs());
}

TEST(CredentialDetector, OtherMarkersMakeNoCredential)
{
    const QList<QStringList> items{{u"org.nspasteboard.TransientType"_s, u"org.nspasteboard.source"_s}};
    EXPECT_FALSE(CredentialDetector::isCredential(u"ordinary words"_s, items, std::nullopt));
    EXPECT_FALSE(CredentialDetector::isCredential(std::nullopt, {}, std::nullopt));
}

TEST(CredentialDetector, LongTextCountsOnlyThroughSourceOrMarker)
{
    const QString longText = u"password: "_s + QString(2000, u'x');
    EXPECT_FALSE(CredentialDetector::isCredential(longText, {}, std::nullopt));
    EXPECT_TRUE(CredentialDetector::isCredential(longText, {}, u"com.bitwarden.desktop"_s));
    EXPECT_TRUE(CredentialDetector::isCredential(longText, {{u"org.nspasteboard.ConcealedType"_s}}, std::nullopt));
}

TEST(CredentialDetector, PatternLengthCountsUserPerceivedCharacters)
{
    // 1200 characters drawn as one each, from 2400 code units.
    const QString accented = u"e\u0301"_s.repeated(1190);
    EXPECT_TRUE(CredentialDetector::matchesCredentialTextPattern(u"password: "_s + accented));
    EXPECT_FALSE(CredentialDetector::matchesCredentialTextPattern(u"password: e\u0301"_s + accented));
    // Four user-perceived characters is the minimum.
    EXPECT_FALSE(CredentialDetector::matchesCredentialTextPattern(u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s));
}

struct Unit {
    const char* name;
    QString text;
    bool expected;
};

const Unit kJwtCases[] = {
    {"ThreeParts", kJwt, true},
    {"EmptyPartsDropped", u"eyJhbGciOiJIUzI1NiJ9..eyJzdWIiOiIxMjM0NTY3ODkwIn0.sig."_s, true},
    {"ShortThirdPartIsFine", u"eyJhbGciOi.eyJzdWIiOi.x"_s, true},
    {"FirstPartOfNine", u"eyJhbGciO.eyJzdWIiOiIxMjM0.sig"_s, false},
    {"SecondPartOfNine", u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiO.sig"_s, false},
    {"TwoParts", u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0"_s, false},
    {"FourParts", kJwt + u".extra"_s, false},
    {"WrongStart", u"eyjhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.sig"_s, false},
    {"WhiteSpaceInside", u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIx MjM0NTY3ODkwIn0.sig"_s, false},
    {"OnlyDots", u"eyJ"_s + QString(5000, u'.'), false},
};

const Unit kAccountCases[] = {
    {"Email", u"alice@example.com"_s, true},
    {"ShortEmail", u"a@b."_s, true},
    {"SecondAtSign", u"x@y@z.com"_s, true},
    {"AtSignFirst", u"@example.com"_s, false},
    {"NoDotAfterAtSign", u"alice@example"_s, false},
    {"DotOnlyBeforeAtSign", u"a.lice@example"_s, false},
    {"Space", u"al ice@example.com"_s, false},
    {"ThreeCharacters", u"a@b"_s, false},
    {"EightyCharacters", QString(70, u'a') + u"@examp.com"_s, true},
    {"EightyOneCharacters", QString(71, u'a') + u"@examp.com"_s, false},
    {"MobileNumber", u"13812345678"_s, true},
    {"MobileNotStartingWithOne", u"23812345678"_s, false},
    {"TenDigits", u"1381234567"_s, false},
    {"TwelveDigits", u"138123456789"_s, false},
    {"LetterAmongDigits", u"1381234567a"_s, false},
    {"PlainName", u"alice"_s, false},
};

const Unit kPairCases[] = {
    {"EmailColonPassword", u"alice@example.com:hunter22"_s, true},
    {"AccountColonWithTabs", u"13812345678\t:\thunter22"_s, true},
    {"LinkIsNoPair", u"alice@example.com://hunter22"_s, false},
    {"NameColonPassword", u"alice:hunter22"_s, false},
    {"DashPairBoundaries", u"abc----abcde"_s, true},
    {"DashPairFirstTooShort", u"ab----abcdef"_s, false},
    {"DashPairSecondTooShort", u"abc----abcd"_s, false},
    {"FiveDashesKeepTheDashInTheSecondPart", u"abc-----abcd"_s, true},
    {"DashPairFallsThroughToColonPair", u"ab----x alice@example.com:hunter22"_s, false},
    {"ColonPairAfterShortDashPair", u"alice@example.com:hunter22----ab"_s, true},
    {"ThreeLines", u"alice@example.com\nhunter22\nnote"_s, false},
};

const Unit kStrongCases[] = {
    {"EightWithStrongSymbol", u"Abc123!x"_s, true},
    {"UpperOnlyWithStrongSymbol", u"ABC123!X"_s, true},
    {"StrongSymbolNoLetters", u"123456!@"_s, false},
    {"EveryStrongSymbol", u"a1!@#$%^&*~?+=<>|"_s, true},
    {"WeakSymbolsOnlyLongMixed", u"Ab1.Cd2,Ef3;"_s, false},
    {"WeakSymbolsOnlyFourteen", u"Ab1.Cd2,Ef3;Gh"_s, true},
    {"BracketsAreAllowedSymbols", u"Ab1[Cd2]Ef3{Gh}"_s, true},
    {"NoSymbolFourteen", u"Abcdefgh123456"_s, false},
    {"DoubleSlash", u"Ab1!//xyz"_s, false},
    {"LowerCaseUuid", u"123e4567-e89b-12d3-a456-426614174000"_s, false},
    {"UuidWithBracesIsNoUuid", u"{123e4567-E89B-12d3-A456-426614174000}"_s, true},
    {"Tab", u"Abc\t123!x"_s, false},
};

void runUnits(const Unit* begin, const Unit* end, bool (*test)(QStringView))
{
    for (const Unit* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        EXPECT_EQ(test(c->text), c->expected);
    }
}

TEST(CredentialDetector, RecognisesJsonWebTokens)
{
    runUnits(std::begin(kJwtCases), std::end(kJwtCases), &CredentialDetector::looksLikeJWTToken);
}

TEST(CredentialDetector, RecognisesLikelyAccountIdentifiers)
{
    runUnits(std::begin(kAccountCases), std::end(kAccountCases), &CredentialDetector::isLikelyAccountIdentifier);
}

TEST(CredentialDetector, RecognisesCompactAccountPasswordPairs)
{
    runUnits(std::begin(kPairCases), std::end(kPairCases), &CredentialDetector::matchesCompactAccountPasswordPair);
}

TEST(CredentialDetector, RecognisesStandaloneStrongPasswords)
{
    runUnits(std::begin(kStrongCases), std::end(kStrongCases), &CredentialDetector::looksLikeStandaloneStrongPassword);
}

TEST(CredentialDetector, RecognisesEveryLabelWithEverySeparator)
{
    const char16_t* chinese[] = {u"账号",     u"帐号",   u"账户",     u"帐户",     u"用户名",   u"登录名",
                                 u"登录账号", u"密码",   u"登录密码", u"初始密码", u"临时密码", u"动态口令",
                                 u"口令",     u"授权码", u"访问密钥", u"私钥",     u"密钥",     u"提取码"};
    for (const char16_t* label : chinese) {
        for (const QString& separator : {u":"_s, u"："_s, u" "_s, u"="_s}) {
            const QString line = u"附:"_s + QString::fromUtf16(label) + separator + u"x"_s;
            SCOPED_TRACE(line.toStdString());
            EXPECT_TRUE(CredentialDetector::matchesLabeledAccountOrPassword(line));
        }
        EXPECT_FALSE(CredentialDetector::matchesLabeledAccountOrPassword(QString::fromUtf16(label) + u"-x"_s));
    }
    const char* english[] = {"username",   "user name",     "account",    "login",        "password",
                             "passwd",     "passcode",      "pwd",        "api_key",      "apikey",
                             "api-key",    "access_key",    "accesskey",  "secret_key",   "secretkey",
                             "app_secret", "client_secret", "auth_token", "access_token", "bearer"};
    for (const char* label : english) {
        const QString upper = QString::fromLatin1(label).toUpper();
        for (const QString& line : {upper + u":x"_s, upper + u" :x"_s, upper + u"=x"_s, upper + u" =x"_s,
                                    u"{ \""_s + upper + u"\":1}"_s, u"x = {'"_s + upper + u"': 1}"_s}) {
            SCOPED_TRACE(line.toStdString());
            EXPECT_TRUE(CredentialDetector::matchesLabeledAccountOrPassword(line));
        }
        EXPECT_FALSE(CredentialDetector::matchesLabeledAccountOrPassword(u"my "_s + upper + u": x"_s));
        EXPECT_FALSE(CredentialDetector::matchesLabeledAccountOrPassword(upper + u" x"_s));
        EXPECT_FALSE(CredentialDetector::matchesLabeledAccountOrPassword(u"\""_s + upper + u"':1"_s));
    }
}

// Near misses of a mebibyte: every rule must answer without a quadratic scan.
struct NearMiss {
    const char* name;
    QString text;
    friend void PrintTo(const NearMiss& c, std::ostream* os) { tessarine::testing::printCase(os, c.name, c.text); }
};

const NearMiss kNearMisses[] = {
    {"PasswordWithoutSeparator", u"password"_s.repeated(1 << 17)},
    {"LongRunOfDashes", QString(1 << 20, u'-')},
    {"JwtStartFollowedByDots", u"eyJ"_s + QString((1 << 20) - 3, u'.')},
    {"SymbolSoup", u"!@#$%^&*~?+-=_:;,.<>[]{}|"_s.repeated((1 << 20) / 25)},
    {"QuotesWithoutLabels", u"\"'"_s.repeated(1 << 19)},
    {"ChineseLabelsWithoutSeparators", u"密码账号"_s.repeated(1 << 18)},
    {"ManyShortLines", u"a\n"_s.repeated(1 << 19)},
    {"CombiningMarks", u"e\u0301"_s.repeated(1 << 19)},
};

class CredentialDetectorNearMiss : public ::testing::TestWithParam<NearMiss> {};

TEST_P(CredentialDetectorNearMiss, AnswersForTheWholeText)
{
    const QString& text = GetParam().text;
    EXPECT_FALSE(CredentialDetector::isCredential(text, {}, std::nullopt));
    EXPECT_FALSE(PasteboardFilter::looksLikeSensitiveSecret(text));
}

TEST_P(CredentialDetectorNearMiss, EachRuleAnswersForAWindowOf1200Characters)
{
    // The largest text the pattern rules examine in full.
    const QString window = GetParam().text.left(1200);
    CredentialDetector::matchesCredentialTextPattern(window);
    EXPECT_FALSE(CredentialDetector::looksLikeJWTToken(window));
    CredentialDetector::matchesLabeledAccountOrPassword(window);
    EXPECT_FALSE(CredentialDetector::matchesCompactAccountPasswordPair(window));
    EXPECT_FALSE(CredentialDetector::looksLikeStandaloneStrongPassword(window));
    EXPECT_FALSE(CredentialDetector::isLikelyAccountIdentifier(window));
}

INSTANTIATE_TEST_SUITE_P(Table, CredentialDetectorNearMiss, ::testing::ValuesIn(kNearMisses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CredentialDetector, NeverWritesTheTextItExamines)
{
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { messages.append(message); });
    const QString secret = u"password: Sup3r-Secret!"_s;
    CredentialDetector::isCredential(secret, {{u"org.nspasteboard.ConcealedType"_s}}, u"com.apple.Passwords"_s);
    CredentialDetector::matchesCredentialTextPattern(secret);
    PasteboardFilter::looksLikeSensitiveSecret(secret);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(messages.isEmpty());
}

}  // namespace
}  // namespace tessarine
