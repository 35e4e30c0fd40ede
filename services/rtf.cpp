#include "services/rtf.h"

#include "platform/os/cp1252.h"

#include <QColor>
#include <QHash>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <vector>

namespace {

QString familia(const QTextCharFormat& f)
{
    const QStringList familias = f.fontFamilies().toStringList();
    return familias.isEmpty() ? QString() : familias.first();
}

QString escapar(const QString& texto)
{
    QString saida;
    for (const QChar c : texto) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            saida += QLatin1Char('\\');
            saida += c;
        } else if (c == QLatin1Char('\t')) {
            saida += QStringLiteral("\\tab ");
        } else if (u == 0x2028 || c == QLatin1Char('\n')) {
            saida += QStringLiteral("\\line ");
        } else if (u >= 0x20 && u < 0x80) {
            saida += c;
        } else if (u < 0x20) {
            continue;
        } else {
            const QByteArray b = os::toCp1252(QString(c));
            if (b.size() == 1 && b[0] != '?' && os::fromCp1252(b) == QString(c))
                saida += QStringLiteral("\\'%1").arg(static_cast<uchar>(b[0]), 2, 16, QLatin1Char('0'));
            else
                saida += QStringLiteral("\\u%1?").arg(static_cast<short>(u));
        }
    }
    return saida;
}

} // namespace

bool TextoEhRtf(const QString& texto)
{
    return texto.trimmed().startsWith(QStringLiteral("{\\rtf"));
}

QString RtfDeDocumento(const QTextDocument& documento)
{
    QStringList fontes;
    QList<QColor> cores;
    const auto indiceFonte = [&](const QString& f) {
        int i = static_cast<int>(fontes.indexOf(f));
        if (i < 0) {
            fontes << f;
            i = static_cast<int>(fontes.size()) - 1;
        }
        return i;
    };
    const auto indiceCor = [&](const QColor& c) {
        int i = static_cast<int>(cores.indexOf(c));
        if (i < 0) {
            cores << c;
            i = static_cast<int>(cores.size()) - 1;
        }
        return i + 1; // 0 is the automatic colour
    };
    indiceFonte(documento.defaultFont().family());

    QString corpo;
    for (QTextBlock bloco = documento.begin(); bloco.isValid(); bloco = bloco.next()) {
        corpo += QStringLiteral("\\pard");
        const Qt::Alignment a = bloco.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            corpo += QStringLiteral("\\qc");
        else if (a & Qt::AlignRight)
            corpo += QStringLiteral("\\qr");
        else if (a & Qt::AlignJustify)
            corpo += QStringLiteral("\\qj");
        else
            corpo += QStringLiteral("\\ql");
        if (bloco.textList())
            corpo += QStringLiteral("\\pnlvlblt{\\pntext\\'b7\\tab}");
        else
            corpo += QLatin1Char(' ');
        for (auto it = bloco.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const QTextCharFormat f = frag.charFormat();
            QString fmt;
            const QString fam = familia(f);
            if (!fam.isEmpty())
                fmt += QStringLiteral("\\f%1").arg(indiceFonte(fam));
            if (f.fontPointSize() > 0)
                fmt += QStringLiteral("\\fs%1").arg(qRound(f.fontPointSize() * 2));
            if (f.fontWeight() >= QFont::Bold)
                fmt += QStringLiteral("\\b");
            if (f.fontItalic())
                fmt += QStringLiteral("\\i");
            if (f.fontUnderline())
                fmt += QStringLiteral("\\ul");
            if (f.foreground().style() != Qt::NoBrush)
                fmt += QStringLiteral("\\cf%1").arg(indiceCor(f.foreground().color()));
            corpo += fmt.isEmpty() ? QStringLiteral("{%1}").arg(escapar(frag.text()))
                                   : QStringLiteral("{%1 %2}").arg(fmt, escapar(frag.text()));
        }
        if (bloco.next().isValid())
            corpo += QStringLiteral("\\par\n");
    }

    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl");
    for (int i = 0; i < fontes.size(); ++i)
        rtf += QStringLiteral("{\\f%1\\fnil %2;}").arg(i).arg(escapar(fontes[i]));
    rtf += QStringLiteral("}\n{\\colortbl ;");
    for (const QColor& c : cores)
        rtf += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
    rtf += QStringLiteral("}\n");
    rtf += corpo;
    rtf += QStringLiteral("}\n");
    return rtf;
}

// ---------------------------------------------------------------------------

namespace {

class LeitorRtf {
public:
    LeitorRtf(const QString& rtf, QTextDocument& doc) : s_(rtf), doc_(doc), cursor_(&doc) {}

    void ler()
    {
        doc_.clear();
        cursor_ = QTextCursor(&doc_);
        pilha_.push_back({});
        while (p_ < s_.size()) {
            const QChar c = s_[p_];
            if (c == QLatin1Char('{')) {
                ++p_;
                const Estado copia = pilha_.back();
                pilha_.push_back(copia);
            } else if (c == QLatin1Char('}')) {
                ++p_;
                fecharGrupo();
            } else if (c == QLatin1Char('\\')) {
                controle();
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                ++p_;
            } else {
                texto(QString(c));
                ++p_;
            }
        }
        aplicarBloco();
    }

private:
    enum class Destino { Texto, Fontes, Cores, Ignorar };
    struct Estado {
        Destino destino = Destino::Texto;
        QTextCharFormat formato;
        int uc = 1;
    };

    Estado& estado() { return pilha_.back(); }

    void fecharGrupo()
    {
        if (pilha_.size() <= 1)
            return;
        const Estado saindo = pilha_.back();
        pilha_.pop_back();
        if (saindo.destino == Destino::Fontes && !nomeFonte_.isEmpty())
            guardarFonte();
    }

    void guardarFonte()
    {
        QString nome = nomeFonte_.trimmed();
        if (nome.endsWith(QLatin1Char(';')))
            nome.chop(1);
        fontes_[fonteAtual_] = nome;
        nomeFonte_.clear();
    }

    void controle()
    {
        ++p_; // the backslash
        if (p_ >= s_.size())
            return;
        const QChar c = s_[p_];
        if (!c.isLetter()) {
            ++p_;
            if (c == QLatin1Char('\'')) {
                const QByteArray b(1, static_cast<char>(s_.mid(p_, 2).toInt(nullptr, 16)));
                p_ += 2;
                texto(os::fromCp1252(b));
            } else if (c == QLatin1Char('*')) {
                estado().destino = Destino::Ignorar;
            } else if (c == QLatin1Char('~')) {
                texto(QString(QChar(0xA0)));
            } else if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
                texto(QString(c));
            } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                paragrafo();
            }
            return;
        }
        const qsizetype inicio = p_;
        while (p_ < s_.size() && s_[p_].isLetter())
            ++p_;
        const QString palavra = s_.mid(inicio, p_ - inicio);
        bool temParametro = false;
        int parametro = 0;
        const qsizetype inicioNumero = p_;
        if (p_ < s_.size() && (s_[p_] == QLatin1Char('-') || s_[p_].isDigit())) {
            ++p_;
            while (p_ < s_.size() && s_[p_].isDigit())
                ++p_;
            parametro = s_.mid(inicioNumero, p_ - inicioNumero).toInt(&temParametro);
        }
        if (p_ < s_.size() && s_[p_] == QLatin1Char(' '))
            ++p_;
        palavraControle(palavra, temParametro, parametro);
    }

    void palavraControle(const QString& w, bool temParametro, int n)
    {
        Estado& e = estado();
        QTextCharFormat& f = e.formato;
        const bool liga = !temParametro || n != 0;
        if (w == QLatin1String("fonttbl")) {
            e.destino = Destino::Fontes;
        } else if (w == QLatin1String("colortbl")) {
            e.destino = Destino::Cores;
            corAtual_ = QColor(0, 0, 0);
            corAutomatica_ = true;
        } else if (w == QLatin1String("pntext") || w == QLatin1String("stylesheet") || w == QLatin1String("info")
                   || w == QLatin1String("pict") || w == QLatin1String("header") || w == QLatin1String("footer")) {
            e.destino = Destino::Ignorar;
        } else if (e.destino == Destino::Fontes) {
            if (w == QLatin1String("f")) {
                if (!nomeFonte_.isEmpty())
                    guardarFonte();
                fonteAtual_ = n;
            }
        } else if (e.destino == Destino::Cores) {
            corAutomatica_ = false;
            if (w == QLatin1String("red"))
                corAtual_.setRed(n);
            else if (w == QLatin1String("green"))
                corAtual_.setGreen(n);
            else if (w == QLatin1String("blue"))
                corAtual_.setBlue(n);
        } else if (e.destino == Destino::Ignorar) {
            // nothing of it is shown
        } else if (w == QLatin1String("par")) {
            paragrafo();
        } else if (w == QLatin1String("line")) {
            texto(QString(QChar(0x2028)));
        } else if (w == QLatin1String("tab")) {
            texto(QStringLiteral("\t"));
        } else if (w == QLatin1String("pard")) {
            alinhamento_ = Qt::AlignLeft;
            marcador_ = false;
        } else if (w == QLatin1String("ql")) {
            alinhamento_ = Qt::AlignLeft;
        } else if (w == QLatin1String("qc")) {
            alinhamento_ = Qt::AlignHCenter;
        } else if (w == QLatin1String("qr")) {
            alinhamento_ = Qt::AlignRight;
        } else if (w == QLatin1String("qj")) {
            alinhamento_ = Qt::AlignJustify;
        } else if (w == QLatin1String("pnlvlblt")) {
            marcador_ = true;
        } else if (w == QLatin1String("plain")) {
            f = QTextCharFormat();
        } else if (w == QLatin1String("b")) {
            f.setFontWeight(liga ? QFont::Bold : QFont::Normal);
        } else if (w == QLatin1String("i")) {
            f.setFontItalic(liga);
        } else if (w == QLatin1String("ul")) {
            f.setFontUnderline(liga);
        } else if (w == QLatin1String("ulnone")) {
            f.setFontUnderline(false);
        } else if (w == QLatin1String("fs") && temParametro && n > 0) {
            f.setFontPointSize(n / 2.0);
        } else if (w == QLatin1String("f") && temParametro) {
            if (fontes_.contains(n))
                f.setFontFamilies({fontes_.value(n)});
        } else if (w == QLatin1String("cf") && temParametro) {
            if (n > 0 && n < cores_.size() && cores_[n].isValid())
                f.setForeground(cores_[n]);
            else
                f.clearForeground();
        } else if (w == QLatin1String("uc") && temParametro) {
            e.uc = n;
        } else if (w == QLatin1String("u") && temParametro) {
            texto(QString(QChar(static_cast<ushort>(static_cast<short>(n)))));
            // The replacement characters that follow for older readers.
            for (int i = 0; i < e.uc && p_ < s_.size(); ++i) {
                if (s_[p_] == QLatin1Char('\\') && p_ + 1 < s_.size() && s_[p_ + 1] == QLatin1Char('\''))
                    p_ += 4;
                else if (s_[p_] != QLatin1Char('{') && s_[p_] != QLatin1Char('}'))
                    ++p_;
            }
        }
    }

    void texto(const QString& t)
    {
        Estado& e = estado();
        if (e.destino == Destino::Ignorar)
            return;
        if (e.destino == Destino::Fontes) {
            nomeFonte_ += t;
            if (t == QLatin1String(";"))
                guardarFonte();
            return;
        }
        if (e.destino == Destino::Cores) {
            if (t == QLatin1String(";")) {
                cores_ << (corAutomatica_ ? QColor() : corAtual_);
                corAtual_ = QColor(0, 0, 0);
                corAutomatica_ = true;
            }
            return;
        }
        aplicarBloco();
        cursor_.insertText(t, e.formato);
    }

    // The paragraph's own properties reach its block when its text starts.
    void aplicarBloco()
    {
        if (blocoAplicado_)
            return;
        blocoAplicado_ = true;
        QTextBlockFormat b = cursor_.blockFormat();
        b.setAlignment(alinhamento_);
        cursor_.setBlockFormat(b);
        if (marcador_) {
            if (lista_ && cursor_.block().previous().isValid() && cursor_.block().previous().textList() == lista_)
                lista_->add(cursor_.block());
            else
                lista_ = cursor_.createList(QTextListFormat::ListDisc);
        }
    }

    void paragrafo()
    {
        aplicarBloco();
        cursor_.insertBlock(QTextBlockFormat(), estado().formato);
        // A block made by insertBlock inherits the list of the one before.
        if (QTextList* l = cursor_.block().textList())
            l->remove(cursor_.block());
        blocoAplicado_ = false;
    }

    const QString& s_;
    QTextDocument& doc_;
    QTextCursor cursor_;
    qsizetype p_ = 0;
    std::vector<Estado> pilha_;
    QHash<int, QString> fontes_;
    int fonteAtual_ = 0;
    QString nomeFonte_;
    QList<QColor> cores_;
    QColor corAtual_;
    bool corAutomatica_ = true;
    Qt::Alignment alinhamento_ = Qt::AlignLeft;
    bool marcador_ = false;
    bool blocoAplicado_ = false;
    QTextList* lista_ = nullptr;
};

} // namespace

void DocumentoDeRtf(const QString& rtf, QTextDocument& documento)
{
    if (!TextoEhRtf(rtf)) {
        documento.setPlainText(rtf);
        return;
    }
    LeitorRtf(rtf, documento).ler();
}
