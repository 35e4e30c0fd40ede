#include "stock/saldos_estoque.h"

#include "services/lancamento_estoque.h"
#include "services/repeticao.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <algorithm>
#include <cmath>
#include <map>

GradeEstoque MontarGradeEstoque(const std::array<QString, TamanhosGrade>& tamanhos,
                                const QList<QPair<int, QString>>& cores, const std::vector<SaldoTamanhoCor>& saldos,
                                double saldoProduto)
{
    GradeEstoque g;
    g.titulos = tamanhos;
    g.saldoTotal = static_cast<int>(os::roundHalfAway(saldoProduto, 0));
    std::map<std::pair<int, QString>, double> somas;
    for (const SaldoTamanhoCor& s : saldos)
        somas[{s.cor, s.tamanho.trimmed()}] += s.saldo;
    QList<QPair<int, QString>> lista = cores;
    if (lista.isEmpty())
        lista.append({0, QString()});
    for (const auto& [cor, descricao] : lista) {
        LinhaGradeEstoque l;
        l.cor = cor;
        l.descricaoCor = descricao;
        for (const auto& [chave, soma] : somas) {
            if (chave.first != cor || chave.second.isEmpty())
                continue;
            for (int i = 0; i < TamanhosGrade; ++i)
                if (tamanhos[static_cast<size_t>(i)].trimmed() == chave.second) {
                    const int v = static_cast<int>(os::roundHalfAway(soma, 0));
                    l.tamanhos[static_cast<size_t>(i)] = QString::number(v);
                    break;
                }
        }
        for (const QString& c : l.tamanhos)
            l.saldoCor += c.toInt();
        g.linhas.push_back(l);
    }
    std::stable_sort(g.linhas.begin(), g.linhas.end(),
                     [](const LinhaGradeEstoque& a, const LinhaGradeEstoque& b) { return a.descricaoCor < b.descricaoCor; });
    return g;
}

GradeEstoque LerGradeEstoque(db::Transaction& tr, int empresa, int produto)
{
    std::array<QString, TamanhosGrade> tamanhos;
    QStringList colunas;
    for (int i = 1; i <= TamanhosGrade; ++i)
        colunas << QStringLiteral("G.TAMANHO_%1").arg(i, 2, 10, QLatin1Char('0'));
    db::Query p(tr, QStringLiteral("SELECT P.SALDO, %1 FROM PRODUTO P LEFT JOIN GRADE_PRODUTO G ON G.EMPRESA = "
                                   "P.EMPRESA AND G.CADASTRO = P.GRADE_PRODUTO WHERE P.EMPRESA = :EMPRESA AND "
                                   "P.CADASTRO = :PRODUTO")
                        .arg(colunas.join(QStringLiteral(", "))));
    p.setInt(QStringLiteral("EMPRESA"), empresa);
    p.setInt(QStringLiteral("PRODUTO"), produto);
    p.open();
    if (p.isEmpty())
        return {};
    const double saldo = p.field(0).asDouble();
    for (int i = 0; i < TamanhosGrade; ++i)
        tamanhos[static_cast<size_t>(i)] = p.field(i + 1).asString().trimmed();
    db::Query c(tr, QStringLiteral("SELECT DISTINCT B.COR, C.DESCRICAO FROM PRODUTO_CODIGO_BARRA B LEFT JOIN CORES C "
                                   "ON C.EMPRESA = B.EMPRESA AND C.CADASTRO = B.COR WHERE B.EMPRESA = :EMPRESA AND "
                                   "B.PRODUTO = :PRODUTO ORDER BY B.COR"));
    c.setInt(QStringLiteral("EMPRESA"), empresa);
    c.setInt(QStringLiteral("PRODUTO"), produto);
    c.open();
    QList<QPair<int, QString>> cores;
    for (c.first(); !c.eof(); c.next())
        cores.append({c.field(0).asInt(), c.field(1).asString()});
    db::Query s(tr, QStringLiteral("SELECT COR, TAMANHO, SUM(SALDO) FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :EMPRESA "
                                   "AND PRODUTO = :PRODUTO GROUP BY COR, TAMANHO"));
    s.setInt(QStringLiteral("EMPRESA"), empresa);
    s.setInt(QStringLiteral("PRODUTO"), produto);
    s.open();
    std::vector<SaldoTamanhoCor> saldos;
    for (s.first(); !s.eof(); s.next())
        saldos.push_back({s.field(0).asInt(),
                          s.field(1).asString(),
                          s.field(2).asDouble()});
    return MontarGradeEstoque(tamanhos, cores, saldos, saldo);
}

std::vector<InconsistenciaEstoque> FiltrarInconsistenciasEstoque(db::Transaction& tr, int empresa)
{
    db::Query q(tr, QStringLiteral(
                        "SELECT P.CADASTRO, P.DESCRICAO, CAST(P.SALDO AS NUMERIC(15,3)) SALDO_PRODUTO, "
                        "CAST(M.SALDO AS NUMERIC(15,3)) SALDO_MOVIMENTACAO FROM PRODUTO P "
                        "JOIN MOVIMENTACAO_ESTOQUE M ON M.EMPRESA = P.EMPRESA AND M.NUMERO = "
                        "(SELECT FIRST 1 M2.NUMERO FROM MOVIMENTACAO_ESTOQUE M2 WHERE M2.EMPRESA = P.EMPRESA AND "
                        "M2.PRODUTO = P.CADASTRO ORDER BY M2.EMPRESA DESC, M2.PRODUTO DESC, M2.NUMERO DESC) "
                        "WHERE P.EMPRESA = :EMPRESA AND CAST(P.SALDO AS NUMERIC(15,3)) <> CAST(M.SALDO AS NUMERIC(15,3)) "
                        "ORDER BY P.CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.open();
    std::vector<InconsistenciaEstoque> r;
    for (q.first(); !q.eof(); q.next())
        r.push_back({q.field(0).asInt(), q.field(1).asString().trimmed(),
                     q.field(2).asDouble(), q.field(3).asDouble()});
    return r;
}

int CorrigirMovimentacaoEstoque(const db::Database& banco, int empresa,
                                const std::vector<InconsistenciaEstoque>& itens, const QDate& hoje)
{
    int gravados = 0;
    for (const InconsistenciaEstoque& i : itens) {
        db::Transaction tr(banco, db::readCommittedNoWait());
        bool gravou = false;
        repeticao::repetirComCommit(tr, QStringLiteral("PRODUTO %1").arg(i.produto), [&] {
            gravou = false;
            auto p = repeticao::abrirComTrava(
                tr, QStringLiteral("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"),
                [&](db::Query& q) {
                    q.setInt(QStringLiteral("EMPRESA"), empresa);
                    q.setInt(QStringLiteral("CADASTRO"), i.produto);
                },
                QStringLiteral("PRODUTO %1").arg(i.produto));
            if (p->isEmpty())
                return;
            const double saldo = p->field(0).asDouble();
            db::Query m(tr, QStringLiteral("SELECT FIRST 1 SALDO FROM MOVIMENTACAO_ESTOQUE WHERE EMPRESA = :EMPRESA AND "
                                           "PRODUTO = :PRODUTO ORDER BY EMPRESA DESC, PRODUTO DESC, NUMERO DESC"));
            m.setInt(QStringLiteral("EMPRESA"), empresa);
            m.setInt(QStringLiteral("PRODUTO"), i.produto);
            m.open();
            if (m.isEmpty())
                return;
            const double d = os::roundHalfAway(os::roundHalfAway(saldo, 3) - os::roundHalfAway(m.field(0).asDouble(), 3), 3);
            if (std::abs(d) < 0.0005)
                return;
            GravarMovimentacaoEstoque(tr, i.produto, HistoricoAcertoConferencia, d > 0 ? d : 0, d < 0 ? -d : 0,
                                      QDateTime(hoje, QTime(0, 0)));
            gravou = true;
        });
        if (gravou)
            ++gravados;
    }
    return gravados;
}
