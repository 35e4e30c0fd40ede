/*
 * Lists the products of one group and subgroup with a percentage applied to their prices, and
 * later writes the new prices back. The rows carry the state between the two steps: precoAtual, as
 * read by the listing, is what the save compares with the stored price to notice a change made in
 * between. The save works in one transaction and holds its history texts in memory until the
 * commit has gone through.
 */
#include "commercial/alteracao_preco_venda.h"

#include "commercial/regras_commercial.h"
#include "services/globais.h"
#include "services/sistema.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <QVariant>

#include <stdexcept>

QList<LinhaAlteracaoPreco> ListarProdutosAlteracaoPreco(db::Transaction& tr, int empresa, int grupo, int subgrupo,
                                                        double percentual)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, UNIDADE, PRECO_VENDA FROM PRODUTO WHERE EMPRESA = :EMPRESA "
                                   "AND GRUPO = :GRUPO AND SUBGRUPO = :SUBGRUPO ORDER BY DESCRICAO, CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("GRUPO"), grupo);
    q.setInt(QStringLiteral("SUBGRUPO"), subgrupo);
    q.open();
    QList<LinhaAlteracaoPreco> linhas;
    for (q.first(); !q.eof(); q.next()) {
        LinhaAlteracaoPreco l;
        l.produto = q.field(0).asInt();
        l.descricao = q.field(1).asString();
        l.unidade = q.field(2).asString();
        // A null price is listed as zero. This rounding must stay the same as the one in
        // GravarAlteracaoPrecoVenda, which compares the two values for exact equality.
        l.precoAtual = q.field(3).isNull() ? 0.0 : os::roundHalfAway(q.field(3).asDouble(), 2);
        l.percentual = percentual;
        l.novoPreco = NovoPrecoPorPercentual(l.precoAtual, percentual);
        linhas << l;
    }
    return linhas;
}

ResultadoAlteracaoPreco GravarAlteracaoPrecoVenda(db::Database& banco, int empresa, const QList<LinhaAlteracaoPreco>& linhas,
                                                  const QDate& hoje, bool usaPercentualLucro,
                                                  const std::function<void(int indice)>& antesProduto)
{
    // Checks the whole list before the transaction starts, so one negative row refuses the rows
    // around it too, even if its own price would not have changed.
    for (const LinhaAlteracaoPreco& l : linhas)
        if (l.novoPreco < 0)
            throw std::invalid_argument(QStringLiteral("O Novo Preço do Produto ( %1 ) não pode ser negativo. Verifique...")
                                            .arg(l.produto)
                                            .toStdString());
    struct Historico {
        QString referencia, observacao;
    };
    QList<Historico> historicos;
    ResultadoAlteracaoPreco resultado;
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    try {
        for (int i = 0; i < linhas.size(); ++i) {
            const LinhaAlteracaoPreco& l = linhas[i];
            // The comparison is exact: 10.00 listed against a new 10.004 goes on to be written,
            // 10.00 against 10.00 does not.
            if (l.novoPreco == l.precoAtual)
                continue;
            if (antesProduto)
                antesProduto(i);
            // The lock lasts until the commit or rollback, so the price compared below is still
            // the stored one when the UPDATE runs. The transaction does not wait for locks: a row
            // held by another one raises an error, which also undoes the products already written.
            db::Query p(tr, QStringLiteral("SELECT DESCRICAO, PRECO_VENDA, PRECO_CUSTO, INTERVALO FROM PRODUTO "
                                           "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO WITH LOCK"));
            p.setInt(QStringLiteral("EMPRESA"), empresa);
            p.setInt(QStringLiteral("CADASTRO"), l.produto);
            p.open();
            // A product deleted since the listing is counted in neither alterados nor ignorados.
            if (p.isEmpty())
                continue;
            const QString descricao = p.field(0).asString();
            const double precoBanco = p.field(1).isNull() ? 0.0 : os::roundHalfAway(p.field(1).asDouble(), 2);
            // Listed at 10.00 and now stored as 10.50, the product is reported and keeps 10.50. A
            // null price and a listed zero count as equal.
            if (precoBanco != l.precoAtual) {
                resultado.ignorados << descricao + QStringLiteral(" ( ") + QString::number(l.produto) + QStringLiteral(" )");
                continue;
            }
            const double custo = p.field(2).asDouble();
            const double intervalo = p.field(3).asDouble();
            const PrecoAlterado novo = AlterarPrecoVenda(l.novoPreco, custo, intervalo, usaPercentualLucro);
            db::Query u(tr, QStringLiteral("UPDATE PRODUTO SET PRECO_VENDA = :PRECO_VENDA, LUCRO = :LUCRO, "
                                           "PRECO_MINIMO = COALESCE(:PRECO_MINIMO, PRECO_MINIMO), "
                                           "PRECO_MAXIMO = COALESCE(:PRECO_MAXIMO, PRECO_MAXIMO), "
                                           "PERCENTUAL_LUCRO = COALESCE(:PERCENTUAL_LUCRO, PERCENTUAL_LUCRO), "
                                           "DATA_ALTERACAO_PRECO_VENDA = :DATA "
                                           "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
            u.setDouble(QStringLiteral("PRECO_VENDA"), novo.precoVenda);
            u.setDouble(QStringLiteral("LUCRO"), novo.lucro);
            // An absent value is bound as a null of type double, and the COALESCE in the statement
            // then keeps what the column already holds.
            const auto opcional = [&u](const char* nome, const std::optional<double>& v) {
                if (v)
                    u.setDouble(QString::fromLatin1(nome), *v);
                else
                    u.setValue(QString::fromLatin1(nome), QVariant(QMetaType::fromType<double>()));
            };
            opcional("PRECO_MINIMO", novo.precoMinimo);
            opcional("PRECO_MAXIMO", novo.precoMaximo);
            opcional("PERCENTUAL_LUCRO", novo.percentualLucro);
            u.setValue(QStringLiteral("DATA"), QDateTime(hoje, QTime(0, 0)));
            u.setInt(QStringLiteral("EMPRESA"), empresa);
            u.setInt(QStringLiteral("CADASTRO"), l.produto);
            u.execute();
            ++resultado.alterados;
            historicos << Historico{descricao + QStringLiteral(" ( ") + QString::number(l.produto) + QStringLiteral(" )"),
                                    QStringLiteral("Preço Anterior..: ") + os::formatNumber(l.precoAtual, 2) +
                                        QStringLiteral("  Preço Reajustado..: ") + os::formatNumber(novo.precoVenda, 2) +
                                        QStringLiteral("  % Reajuste..: ") + os::formatNumber(l.percentual, 2)};
        }
        tr.commit();
    } catch (...) {
        if (tr.isActive())
            tr.rollback();
        throw;
    }
    // Logged only now so that a rolled back run leaves no history. The prices are already
    // committed here, and an error while logging does not undo them.
    for (const Historico& h : historicos)
        GravarLogSistema(UsuarioAtual, TelaAtual, h.referencia, QStringLiteral("Alteração"), h.observacao);
    return resultado;
}
