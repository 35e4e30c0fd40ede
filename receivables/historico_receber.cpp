#include "receivables/historico_receber.h"

#include "services/globais.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// n and p of "n/p", each read as an integer, an empty part as 0; false when
// a part is not a number.
bool numeroParcelaHistorico(const QString& texto, int& n, int& p, bool* parcelaValida = nullptr)
{
    const int barra = texto.indexOf(QLatin1Char('/'));
    const QString antes = (barra < 0 ? texto : texto.left(barra)).trimmed();
    const QString depois = barra < 0 ? QString() : texto.mid(barra + 1).trimmed();
    bool okN = true;
    bool okP = true;
    n = antes.isEmpty() ? 0 : antes.toInt(&okN);
    p = depois.isEmpty() ? 0 : depois.toInt(&okP);
    if (parcelaValida)
        *parcelaValida = okP;
    return okN;
}

QDate dataHistorico(const QString& texto) { return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy")); }

double valorHistorico(const QString& texto, bool* ok)
{
    QString t = texto.trimmed();
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return CentavosReceber(t.toDouble(ok));
}

} // namespace

CondicaoHistorico CondicaoPesquisaHistorico(ModoHistorico modo, const QString& texto, bool crescente)
{
    CondicaoHistorico c;
    const char* comparacao = crescente ? " >= " : " < ";
    switch (modo) {
    case ModoHistorico::Cliente:
    case ModoHistorico::Referencia: {
        const QString coluna =
            modo == ModoHistorico::Cliente ? QStringLiteral("R.CLIENTE_NOME") : QStringLiteral("R.REFERENCIA");
        c.ordem = coluna;
        if (texto.startsWith(QLatin1Char('*'))) {
            // A contains search, in both directions; the text is bound.
            c.sql = QStringLiteral(" AND ") + coluna + QStringLiteral(" LIKE :TEXTO");
            c.valores.insert(QStringLiteral("TEXTO"), QStringLiteral("%") + texto.mid(1) + QStringLiteral("%"));
        } else if (!texto.isEmpty() || !crescente) {
            c.sql = QStringLiteral(" AND ") + coluna + QLatin1String(comparacao) + QStringLiteral(":TEXTO");
            c.valores.insert(QStringLiteral("TEXTO"), texto);
        }
        break;
    }
    case ModoHistorico::Valor: {
        c.ordem = QStringLiteral("R.VALOR");
        const double valor = valorHistorico(texto, nullptr);
        if (crescente) {
            c.sql = QStringLiteral(" AND R.VALOR >= :VALOR");
            c.valores.insert(QStringLiteral("VALOR"), valor);
        } else {
            // Below the value as "up to the double just under it": walking the
            // values down, a strict bound first passes every title of exactly
            // that value, as many as the company holds.
            c.sql = QStringLiteral(" AND R.VALOR <= :VALOR");
            c.valores.insert(QStringLiteral("VALOR"), std::nextafter(valor, -std::numeric_limits<double>::infinity()));
        }
        break;
    }
    case ModoHistorico::Vencimento:
    case ModoHistorico::Emissao: {
        const QString coluna = modo == ModoHistorico::Vencimento ? QStringLiteral("R.VENCIMENTO") : QStringLiteral("R.EMISSAO");
        c.ordem = coluna;
        const QDate d = dataHistorico(texto);
        if (!crescente && d.isValid() && d > QDate(1, 1, 1)) {
            // Before the day as "up to the last instant the engine holds
            // (1/10000 s) of the day before", for the reason of the values.
            c.sql = QStringLiteral(" AND ") + coluna + QStringLiteral(" <= CAST(:DATA AS TIMESTAMP)");
            c.valores.insert(QStringLiteral("DATA"),
                             d.addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59.9999"));
            break;
        }
        c.sql = QStringLiteral(" AND ") + coluna + QLatin1String(comparacao) + QStringLiteral(":DATA");
        c.valores.insert(QStringLiteral("DATA"), d.isValid() ? d : QDate(1, 1, 1));
        break;
    }
    case ModoHistorico::NumeroParcela: {
        c.ordem = QStringLiteral("R.DOCUMENTO, R.NUMERO, R.SEQ");
        if (texto.trimmed().isEmpty())
            break;
        int n = 0;
        int p = 0;
        numeroParcelaHistorico(texto, n, p);
        c.sql = QStringLiteral(" AND R.NUMERO = :NUMERO");
        c.valores.insert(QStringLiteral("NUMERO"), n);
        if (n > 0 && p > 0) {
            c.sql += QStringLiteral(" AND R.SEQ") + QLatin1String(comparacao) + QStringLiteral(":SEQ");
            c.valores.insert(QStringLiteral("SEQ"), p);
        }
        break;
    }
    }
    return c;
}

QString ChavePesquisaTituloAtual(ModoHistorico modo, const Titulo& t)
{
    switch (modo) {
    case ModoHistorico::Referencia:
        return t.referencia;
    case ModoHistorico::Valor:
        return t.valor > 0 ? FormatarValorReceber(t.valor).remove(QLatin1Char('.')) : QStringLiteral("0,00");
    case ModoHistorico::Vencimento:
        return t.vencimento.isValid() ? t.vencimento.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("01/01/0001");
    case ModoHistorico::Emissao:
        return t.emissao.isValid() ? t.emissao.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("01/01/0001");
    case ModoHistorico::Cliente:
        return t.nomeCliente;
    case ModoHistorico::NumeroParcela:
        return QStringLiteral("%1/%2").arg(t.numero).arg(t.seq);
    }
    return {};
}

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
        if (texto.trimmed().isEmpty())
            return {};
        int n = 0;
        int p = 0;
        bool parcela = true;
        if (!numeroParcelaHistorico(texto, n, p, &parcela))
            return QStringLiteral("Número do Título não Informado ou Inválido. Verifique...");
        return parcela ? QString() : QStringLiteral("Parcela do Título não Informado ou Inválido. Verifique...");
    }
    default:
        return {};
    }
}

QList<Titulo> ListarHistoricoReceber(db::Transaction& tr, SituacaoHistorico situacao, ModoHistorico modo,
                                     const QString& texto, bool crescente, int limite)
{
    const CondicaoHistorico c = CondicaoPesquisaHistorico(modo, texto, crescente);
    // Titles of one value keep one order both ways (a window read backwards
    // is the reverse of the one read forwards).
    // The company leads, as in the indexes that give each order.
    // A state filter walks the indexes that put the title's state after it.
    const bool porSituacao = situacao != SituacaoHistorico::Todos;
    QString ordem = QStringLiteral("R.EMPRESA, ") + (porSituacao ? QStringLiteral("R.EM_ABERTO, ") : QString()) + c.ordem;
    if (modo != ModoHistorico::NumeroParcela)
        ordem += QStringLiteral(", R.DOCUMENTO, R.NUMERO, R.SEQ");
    if (!crescente) {
        QStringList partes = ordem.split(QStringLiteral(", "));
        for (QString& parte : partes)
            parte += QStringLiteral(" DESC");
        ordem = partes.join(QStringLiteral(", "));
    }
    QString sql = QStringLiteral("SELECT FIRST %1 R.DOCUMENTO, R.CLIENTE, R.NUMERO, R.SERIE, R.SEQ, R.EMISSAO, "
                                 "R.VENCIMENTO, R.VALOR, R.SALDO, R.DATA_RECEBIMENTO, R.REFERENCIA, R.TAXA_JUROS_MENSAL, "
                                 "CL.NOME FROM RECEBER R LEFT JOIN CLIENTE CL ON CL.EMPRESA = R.EMPRESA AND "
                                 "CL.CADASTRO = R.CLIENTE WHERE R.EMPRESA = :EMPRESA")
                      .arg(limite);
    if (situacao == SituacaoHistorico::Pendentes)
        sql += QStringLiteral(" AND R.EM_ABERTO = 'S'");
    else if (situacao == SituacaoHistorico::Pagos)
        sql += QStringLiteral(" AND R.EM_ABERTO = 'N'");
    sql += c.sql + QStringLiteral(" ORDER BY ") + ordem;
    db::Query q(tr, sql);
    q.setInt("EMPRESA", EmpresaAtual);
    for (auto it = c.valores.begin(); it != c.valores.end(); ++it)
        q.setValue(it.key(), it.value());
    q.open();
    QList<Titulo> r;
    for (q.first(); !q.eof(); q.next()) {
        Titulo t;
        t.empresa = EmpresaAtual;
        t.documento = q.field("DOCUMENTO").asString();
        t.cliente = q.field("CLIENTE").asInt();
        t.numero = q.field("NUMERO").asInt();
        t.serie = q.field("SERIE").asInt();
        t.seq = q.field("SEQ").asInt();
        t.emissao = q.field("EMISSAO").isNull() ? QDate() : q.field("EMISSAO").asDate();
        t.vencimento = q.field("VENCIMENTO").isNull() ? QDate() : q.field("VENCIMENTO").asDate();
        t.dataRecebimento = q.field("DATA_RECEBIMENTO").isNull() ? QDate() : q.field("DATA_RECEBIMENTO").asDate();
        t.valor = q.field("VALOR").isNull() ? 0 : q.field("VALOR").asDouble();
        t.saldo = q.field("SALDO").isNull() ? 0 : q.field("SALDO").asDouble();
        t.referencia = q.field("REFERENCIA").isNull() ? QString() : q.field("REFERENCIA").asString();
        t.taxaJurosMensal = q.field("TAXA_JUROS_MENSAL").isNull() ? 0 : q.field("TAXA_JUROS_MENSAL").asDouble();
        t.nomeCliente = q.field("NOME").isNull() ? QString() : q.field("NOME").asString();
        r.append(t);
    }
    if (!crescente)
        std::reverse(r.begin(), r.end());
    return r;
}
