#include "services/rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

namespace {

// What a fragment looks like, as compared after the round trip.
struct Trecho {
    QString texto;
    bool negrito = false, italico = false, sublinhado = false;
    double tamanho = 0;
    QColor cor;
    QString fonte;
    bool operator==(const Trecho&) const = default;
};

struct Paragrafo {
    QList<Trecho> trechos;
    Qt::Alignment alinhamento = Qt::AlignLeft;
    bool marcador = false;
    bool operator==(const Paragrafo&) const = default;
};

QList<Paragrafo> descrever(const QTextDocument& doc)
{
    QList<Paragrafo> ps;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        Paragrafo p;
        const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        p.alinhamento = a == 0 ? Qt::AlignLeft : a;
        p.marcador = b.textList() != nullptr;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            Trecho t;
            t.texto = it.fragment().text();
            t.negrito = f.fontWeight() >= QFont::Bold;
            t.italico = f.fontItalic();
            t.sublinhado = f.fontUnderline();
            t.tamanho = f.fontPointSize();
            t.cor = f.foreground().style() == Qt::NoBrush ? QColor() : f.foreground().color();
            const QStringList fam = f.fontFamilies().toStringList();
            t.fonte = fam.isEmpty() ? QString() : fam.first();
            p.trechos << t;
        }
        ps << p;
    }
    return ps;
}

// Builds a document the way the editor's toolbar does: formats applied to
// the typing attributes, blocks inserted by Enter.
void escrever(QTextCursor& c, const QString& texto, const std::function<void(QTextCharFormat&)>& formato = {})
{
    QTextCharFormat f;
    if (formato)
        formato(f);
    c.insertText(texto, f);
}

} // namespace

TEST(Rtf, RoundTripOfWhatTheEditorProduces)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    escrever(c, QStringLiteral("Prezado cliente, "));
    escrever(c, QStringLiteral("segue a NF-e"), [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
    escrever(c, QStringLiteral(" nº 123"), [](QTextCharFormat& f) {
        f.setFontItalic(true);
        f.setFontUnderline(true);
        f.setFontPointSize(14);
    });
    c.insertBlock();
    QTextBlockFormat centro;
    centro.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centro);
    escrever(c, QStringLiteral("Atenção: ação {urgente} \\ € ✓"), [](QTextCharFormat& f) {
        f.setForeground(QColor(200, 10, 20));
        f.setFontFamilies({QStringLiteral("Courier New")});
    });
    c.insertBlock(QTextBlockFormat());
    c.insertBlock(QTextBlockFormat());
    escrever(c, QStringLiteral("primeiro item"));
    c.createList(QTextListFormat::ListDisc);
    c.insertBlock();
    escrever(c, QStringLiteral("segundo item"), [](QTextCharFormat& f) { f.setForeground(QColor(0, 0, 255)); });
    c.insertBlock(QTextBlockFormat());
    QTextBlockFormat direita;
    direita.setAlignment(Qt::AlignRight);
    c.setBlockFormat(direita);
    escrever(c, QStringLiteral("Atenciosamente"), [](QTextCharFormat& f) { f.setFontPointSize(8); });

    const QString rtf = RtfDeDocumento(doc);
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1\\ansi")));
    for (const QChar ch : rtf)
        ASSERT_LT(ch.unicode(), 0x80) << "RTF must be 7-bit text";

    QTextDocument lido;
    DocumentoDeRtf(rtf, lido);
    EXPECT_EQ(lido.toPlainText(), doc.toPlainText());
    const auto esperado = descrever(doc);
    const auto obtido = descrever(lido);
    ASSERT_EQ(obtido.size(), esperado.size());
    for (int i = 0; i < esperado.size(); ++i) {
        EXPECT_EQ(obtido[i].alinhamento, esperado[i].alinhamento) << "paragraph " << i;
        EXPECT_EQ(obtido[i].marcador, esperado[i].marcador) << "paragraph " << i;
        ASSERT_EQ(obtido[i].trechos.size(), esperado[i].trechos.size()) << "paragraph " << i;
        for (int j = 0; j < esperado[i].trechos.size(); ++j)
            EXPECT_TRUE(obtido[i].trechos[j] == esperado[i].trechos[j])
                << "paragraph " << i << " fragment " << j << ": " << obtido[i].trechos[j].texto.toStdString();
    }
    // Written again, the text is the same: nothing drifts on each save.
    EXPECT_EQ(RtfDeDocumento(lido), rtf);
}

TEST(Rtf, TextThatIsNotRtfIsPlainText)
{
    QTextDocument doc;
    DocumentoDeRtf(QStringLiteral("Linha 1\nLinha {2}"), doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Linha 1\nLinha {2}"));
    EXPECT_FALSE(TextoEhRtf(QStringLiteral("Linha 1")));
    EXPECT_TRUE(TextoEhRtf(QStringLiteral("  {\\rtf1 x}")));
}

TEST(Rtf, ReadsCommonRtfFromOtherEditors)
{
    // Unknown destinations skipped, \u with its replacement, \'xx, toggles off.
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red0\\green128\\blue0;}"
        "{\\*\\generator Outro 1.0;}\\viewkind4\\uc1\\pard\\f0\\fs20 Ol\\'e1 \\b mundo\\b0  "
        "\\cf1 verde\\cf0  \\u8364? fim\\par\n}");
    QTextDocument doc;
    DocumentoDeRtf(rtf, doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Olá mundo verde € fim\n"));
    const auto ps = descrever(doc);
    ASSERT_GE(ps.size(), 1);
    bool negrito = false, verde = false;
    for (const Trecho& t : ps[0].trechos) {
        if (t.texto.contains(QStringLiteral("mundo")))
            negrito = t.negrito;
        if (t.texto.contains(QStringLiteral("verde")))
            verde = t.cor == QColor(0, 128, 0) && !t.negrito;
        EXPECT_EQ(t.fonte, QStringLiteral("Arial"));
        EXPECT_EQ(t.tamanho, 10);
    }
    EXPECT_TRUE(negrito);
    EXPECT_TRUE(verde);
}
