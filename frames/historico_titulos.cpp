/*
 * Turns a search mode, the typed text and a reading direction into the SQL pieces that list
 * titles: a condition with its bound values, an ORDER BY list and an index plan. The condition
 * names its key columns in `ordem`, the ordering adds the company and tie-breakers around such a
 * key, and the plan takes that ordering apart again, relying on its ", " and " DESC" separators. A
 * row can also be turned back into search text, in the formats the parsers here read.
 */
#include "frames/historico_titulos.h"

#include "frames/consulta_base.h"

#include "platform/db/database.h"
#include "platform/os/numbers.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// n and p of "n/p", each read as an integer, an empty part as 0; false when
// the number is not one.
bool numeroParcelaHistorico(const QString& texto, int& n, int& p, bool* parcelaValida = nullptr)
{
    // Splits at the first slash: "12/3" gives 12 and 3, "12" gives 12 and 0, "/3" gives 0 and 3.
    // In "12/3/4" the second part is "3/4", which fails and leaves p at 0.
    const int barra = texto.indexOf(QLatin1Char('/'));
    const QString antes = (barra < 0 ? texto : texto.left(barra)).trimmed();
    const QString depois = barra < 0 ? QString() : texto.mid(barra + 1).trimmed();
    bool okN = true;
    bool okP = true;
    n = antes.isEmpty() ? 0 : antes.toInt(&okN);
    p = depois.isEmpty() ? 0 : depois.toInt(&okP);
    // The part after the slash reports its failure apart from the number's, so each can have its
    // own message.
    if (parcelaValida)
        *parcelaValida = okP;
    return okN;
}

QDate dataHistorico(const QString& texto) { return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy")); }

double valorHistorico(const QString& texto, bool* ok)
{
    // Two decimals, as valorTexto writes them, so a key made from a row compares as the same
    // amount.
    return os::roundHalfAway(os::parseNumber(texto, ok), 2);
}

QString valorTexto(double v)
{
    // "1234,50": no thousands separator, so the key reads back as typed.
    return QString::number(os::roundHalfAway(v, 2), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

// Forwards includes the key and backwards excludes it, so two windows from one key neither overlap
// nor skip a title. The text starts with AND and has to follow an existing condition. Clearing
// `limitaOrdem` makes PlanoJanelaHistorico give no plan.
CondicaoHistorico CondicaoPesquisaHistorico(const ColunasHistorico& col, ModoHistorico modo, const QString& texto,
                                            bool crescente)
{
    CondicaoHistorico c;
    const char* comparacao = crescente ? " >= " : " < ";
    switch (modo) {
    case ModoHistorico::Nome:
    case ModoHistorico::Referencia: {
        const QString coluna = modo == ModoHistorico::Nome ? col.nome : col.referencia;
        c.ordem = coluna;
        if (texto.startsWith(QLatin1Char('*'))) {
            // A contains search, in both directions; the text is bound.
            c.limitaOrdem = false;
            c.sql = QStringLiteral(" AND ") + coluna + QStringLiteral(" LIKE :TEXTO");
            // "*ana" binds "%ana%"; a lone "*" matches every value that isn't null.
            c.valores.insert(QStringLiteral("TEXTO"), QStringLiteral("%") + texto.mid(1) + QStringLiteral("%"));
        } else if (!texto.isEmpty() || !crescente) {
            // Empty text forwards adds no bound and starts at the top; backwards it keeps the
            // bound, since nothing sorted before the start should be listed.
            c.sql = QStringLiteral(" AND ") + coluna + QLatin1String(comparacao) + QStringLiteral(":TEXTO");
            c.valores.insert(QStringLiteral("TEXTO"), texto);
        }
        break;
    }
    case ModoHistorico::Valor: {
        c.ordem = col.valor;
        // A failed parse goes unnoticed here, so ValidarPesquisaHistorico has to refuse bad text
        // beforehand.
        const double valor = valorHistorico(texto, nullptr);
        if (crescente) {
            c.sql = QStringLiteral(" AND ") + col.valor + QStringLiteral(" >= :VALOR");
            c.valores.insert(QStringLiteral("VALOR"), valor);
        } else {
            // Below the value as "up to the double just under it": walking the
            // values down, a strict bound first passes every title of exactly
            // that value, as many as the company holds.
            c.sql = QStringLiteral(" AND ") + col.valor + QStringLiteral(" <= :VALOR");
            // For 100,00 the bound is the double just under 100: 99,99 passes and 100,00 doesn't.
            // Aiming at minus infinity keeps this right for zero and negative values too.
            c.valores.insert(QStringLiteral("VALOR"), std::nextafter(valor, -std::numeric_limits<double>::infinity()));
        }
        break;
    }
    case ModoHistorico::Vencimento:
    case ModoHistorico::Emissao: {
        const QString coluna = modo == ModoHistorico::Vencimento ? col.vencimento : col.emissao;
        c.ordem = coluna;
        const QDate d = dataHistorico(texto);
        // 15/03/2024 backwards becomes "2024-03-14 23:59:59.9999", cast by the engine. 01/01/0001
        // is left to the strict bound below, because the day before it falls before year 1.
        if (!crescente && d.isValid() && d > QDate(1, 1, 1)) {
            // Before the day as "up to the last instant the engine holds
            // (1/10000 s) of the day before", for the reason of the values.
            c.sql = QStringLiteral(" AND ") + coluna + QStringLiteral(" <= CAST(:DATA AS TIMESTAMP)");
            c.valores.insert(QStringLiteral("DATA"),
                             d.addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59.9999"));
            break;
        }
        c.sql = QStringLiteral(" AND ") + coluna + QLatin1String(comparacao) + QStringLiteral(":DATA");
        // Text that isn't a date counts as 01/01/0001: forwards that takes in every dated title,
        // backwards none from year 1 on.
        c.valores.insert(QStringLiteral("DATA"), d.isValid() ? d : QDate(1, 1, 1));
        break;
    }
    case ModoHistorico::NumeroParcela: {
        c.ordem = col.documento + QStringLiteral(", ") + col.numero + QStringLiteral(", ") + col.seq;
        if (texto.trimmed().isEmpty())
            break;
        int n = 0;
        int p = 0;
        numeroParcelaHistorico(texto, n, p);
        c.sql = QStringLiteral(" AND ") + col.numero + QStringLiteral(" = :NUMERO");
        c.valores.insert(QStringLiteral("NUMERO"), n);
        // The number is matched exactly, but the order starts with the document column, which
        // stays unbounded.
        c.limitaOrdem = false;
        // "120/3" forwards lists parcels of 120 from 3 up, backwards those below 3. "120" alone
        // lists all its parcels in both directions.
        if (n > 0 && p > 0) {
            c.sql += QStringLiteral(" AND ") + col.seq + QLatin1String(comparacao) + QStringLiteral(":SEQ");
            c.valores.insert(QStringLiteral("SEQ"), p);
        }
        break;
    }
    }
    return c;
}

// The reverse of the parsing above: 1234.5 becomes "1234,50", and number 120 with seq 3 becomes
// "120/3". A missing date becomes 01/01/0001, which the date parser accepts, and a value of zero
// or less becomes "0,00".
QString ChavePesquisaHistorico(ModoHistorico modo, const LinhaHistorico& l)
{
    const auto data = [](const QDate& d) {
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("01/01/0001");
    };
    switch (modo) {
    case ModoHistorico::Referencia:
        return l.referencia;
    case ModoHistorico::Valor:
        return l.valor > 0 ? valorTexto(l.valor) : QStringLiteral("0,00");
    case ModoHistorico::Vencimento:
        return data(l.vencimento);
    case ModoHistorico::Emissao:
        return data(l.emissao);
    case ModoHistorico::Nome:
        return l.nome;
    case ModoHistorico::NumeroParcela:
        return QStringLiteral("%1/%2").arg(l.numero).arg(l.seq);
    }
    return {};
}

// An empty result means the text is accepted; otherwise it is the message to show. Name and
// reference take any text.
QString ValidarPesquisaHistorico(ModoHistorico modo, const QString& texto)
{
    switch (modo) {
    case ModoHistorico::Valor: {
        bool ok = false;
        valorHistorico(texto, &ok);
        return ok ? QString() : QStringLiteral("Valor não Informado ou Inválido. Verifique...");
    }
    case ModoHistorico::Vencimento:
        return dataHistorico(texto).isValid() ? QString()
                                              : QStringLiteral("Data do Vencimento não Informado ou Inválido. Verifique...");
    case ModoHistorico::Emissao:
        return dataHistorico(texto).isValid() ? QString()
                                              : QStringLiteral("Data da Emissão não Informado ou Inválido. Verifique...");
    case ModoHistorico::NumeroParcela: {
        // Blank is allowed because the condition then adds no bound and lists by document.
        if (texto.trimmed().isEmpty())
            return {};
        int n = 0;
        int p = 0;
        bool parcela = true;
        // "12x/3" stops here with the number's message; "12/x" goes on to the parcel's.
        if (!numeroParcelaHistorico(texto, n, p, &parcela))
            return QStringLiteral("Número do Título não Informado ou Inválido. Verifique...");
        return parcela ? QString() : QStringLiteral("Parcela do Título não Informado ou Inválido. Verifique...");
    }
    default:
        return {};
    }
}

QString OrdemJanelaHistorico(const QString& colunaEmpresa, const QString& antes, const ColunasHistorico& col,
                             ModoHistorico modo, const QString& ordemChave, bool crescente)
{
    // Titles of one value keep one order both ways (a window read backwards
    // is the reverse of the one read forwards); the company leads, as in the
    // indexes that give each order.
    QString ordem = colunaEmpresa + QStringLiteral(", ") + (antes.isEmpty() ? QString() : antes + QStringLiteral(", "))
                    + ordemChave;
    // In NumeroParcela mode the key already consists of these three columns.
    if (modo != ModoHistorico::NumeroParcela)
        ordem += QStringLiteral(", ") + col.documento + QStringLiteral(", ") + col.numero + QStringLiteral(", ") + col.seq;
    // DESC applies only to the column it follows, so each one gets its own: "EMPRESA, VALOR"
    // becomes "EMPRESA DESC, VALOR DESC". Column texts must not contain ", " themselves, or the
    // split would cut them.
    if (!crescente) {
        QStringList partes = ordem.split(QStringLiteral(", "));
        for (QString& parte : partes)
            parte += QStringLiteral(" DESC");
        ordem = partes.join(QStringLiteral(", "));
    }
    return ordem;
}

// With alias T, "T.EMPRESA DESC, T.VALOR DESC" is passed on as the columns EMPRESA and VALOR,
// descending. An empty result means no plan.
QString PlanoJanelaHistorico(const db::Database& banco, const QString& tabela, const QString& apelido,
                             const QString& ordem, const CondicaoHistorico& condicao)
{
    if (!condicao.limitaOrdem)
        return {};
    const QString prefixo = apelido + QLatin1Char('.');
    const QString desc = QStringLiteral(" DESC");
    QStringList colunas;
    bool descendente = false;
    for (QString coluna : ordem.split(QStringLiteral(", "))) {
        if (coluna.endsWith(desc)) {
            // One DESC marks the whole list as descending, which holds because
            // OrdemJanelaHistorico puts it on all columns or on none.
            descendente = true;
            coluna.chop(desc.size());
        }
        // A column of another alias can't be part of this table's index, so the order as a whole
        // gets no plan.
        if (!coluna.startsWith(prefixo))
            return {};
        colunas << coluna.mid(prefixo.size());
    }
    return PlanoOrdemIndice(banco, tabela, apelido, colunas, descendente);
}
