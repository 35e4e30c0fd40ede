#include "purchasing/orcamento_compra_montagem.h"

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "purchasing/leitura_registro.h"

#include <QMap>

namespace montagemcompra {

using compras::Inteiro;
using compras::Real;
using compras::Texto;

Faixa FaixaDoFiltro(const Filtro& f)
{
    if (f.orcamentoInicial > 0 && f.orcamentoFinal > 0)
        return Faixa::Numeros;
    if (f.orcamentoInicial > 0)
        return Faixa::Numero;
    return Faixa::Datas;
}

std::optional<QString> RecusaFiltro(const Filtro& f)
{
    if (f.orcamentoInicial > 0)
        return std::nullopt;
    if (!f.dataInicial.isValid())
        return QStringLiteral("Data inicial não informada ou inválido. Verifique...");
    if (!f.dataFinal.isValid())
        return QStringLiteral("Data final não informada ou inválido. Verifique...");
    return std::nullopt;
}

QList<Item> FiltrarMontagens(db::Transaction& tr, int empresa, const Filtro& f)
{
    QString faixa;
    switch (FaixaDoFiltro(f)) {
    case Faixa::Numeros:
        faixa = QStringLiteral("O.NUMERO BETWEEN :ORCAMENTO_INICIAL AND :ORCAMENTO_FINAL");
        break;
    case Faixa::Numero:
        faixa = QStringLiteral("O.NUMERO = :ORCAMENTO_INICIAL");
        break;
    case Faixa::Datas:
        faixa = QStringLiteral("O.DATA_APROVACAO BETWEEN :DATA_INICIAL AND :DATA_FINAL");
        break;
    }
    // Cut and parts rows only: service rows are bought elsewhere.
    db::Query q(tr, QStringLiteral(
                        "SELECT OO.*, I.QUANTIDADE AS QUANTIDADE_ORCAMENTO, "
                        "COALESCE(I.QUANTIDADE, 0) * COALESCE(OO.QUANTIDADE_MONTAGEM, 0) AS QUANTIDADE_TOTAL FROM ("
                        "SELECT C.EMPRESA, C.ORCAMENTO, C.SEQ_ORCAMENTO, 'CORTE' AS TIPO, "
                        "C.SEQ_ORCAMENTO_MONTAGEM_CORTE AS SEQ_MONTAGEM, C.MATERIA_PRIMA, C.DESCRICAO_MATERIA_PRIMA, "
                        "C.UNIDADE_MATERIA_PRIMA, C.QUANTIDADE_QUEBRA AS QUANTIDADE_MONTAGEM "
                        "FROM IT_ORCAMENTO_MONTAGEM_CORTE C JOIN ORCAMENTO O ON O.EMPRESA = C.EMPRESA AND O.NUMERO = C.ORCAMENTO "
                        "WHERE C.EMPRESA = :EMPRESA AND C.PRODUTO_MONTAGEM IS NOT NULL AND O.STATUS = 'Aprovado' AND %1 "
                        "UNION ALL "
                        "SELECT C.EMPRESA, C.ORCAMENTO, C.SEQ_ORCAMENTO, 'PECAS', C.SEQ_ORCAMENTO_MONTAGEM_PECAS, "
                        "C.MATERIA_PRIMA, C.DESCRICAO_MATERIA_PRIMA, C.UNIDADE_MATERIA_PRIMA, C.QUANTIDADE "
                        "FROM IT_ORCAMENTO_MONTAGEM_PECAS C JOIN ORCAMENTO O ON O.EMPRESA = C.EMPRESA AND O.NUMERO = C.ORCAMENTO "
                        "WHERE C.EMPRESA = :EMPRESA AND C.PRODUTO_MONTAGEM IS NOT NULL AND O.STATUS = 'Aprovado' AND %1"
                        ") OO JOIN IT_ORCAMENTO I ON I.EMPRESA = OO.EMPRESA AND I.NUMERO = OO.ORCAMENTO "
                        "AND I.SEQ = OO.SEQ_ORCAMENTO "
                        "ORDER BY OO.EMPRESA, OO.ORCAMENTO, OO.SEQ_ORCAMENTO, OO.TIPO, OO.SEQ_MONTAGEM")
                        .arg(faixa));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    switch (FaixaDoFiltro(f)) {
    case Faixa::Numeros:
        q.setInt(QStringLiteral("ORCAMENTO_FINAL"), f.orcamentoFinal);
        [[fallthrough]];
    case Faixa::Numero:
        q.setInt(QStringLiteral("ORCAMENTO_INICIAL"), f.orcamentoInicial);
        break;
    case Faixa::Datas:
        q.setDate(QStringLiteral("DATA_INICIAL"), f.dataInicial);
        q.setDate(QStringLiteral("DATA_FINAL"), f.dataFinal);
        break;
    }
    q.open();
    QList<Item> r;
    for (; !q.eof(); q.next()) {
        Item i;
        i.orcamento = Inteiro(q, "ORCAMENTO");
        i.seqOrcamento = Inteiro(q, "SEQ_ORCAMENTO");
        (Texto(q, "TIPO") == QLatin1String("CORTE") ? i.seqCorte : i.seqPecas) = Inteiro(q, "SEQ_MONTAGEM");
        i.materiaPrima = Inteiro(q, "MATERIA_PRIMA");
        i.descricao = Texto(q, "DESCRICAO_MATERIA_PRIMA");
        i.unidade = Texto(q, "UNIDADE_MATERIA_PRIMA");
        i.quantidadeOrcamento = Real(q, "QUANTIDADE_ORCAMENTO");
        i.quantidadeMontagem = Real(q, "QUANTIDADE_MONTAGEM");
        i.quantidade = Real(q, "QUANTIDADE_TOTAL");
        r << i;
    }
    return r;
}

QList<ItemAgrupado> Agrupar(const QList<Item>& itens)
{
    QMap<std::tuple<int, QString, QString>, double> somas;
    for (const Item& i : itens)
        somas[{i.materiaPrima, i.descricao, i.unidade}] += i.quantidade;
    QList<ItemAgrupado> r;
    for (auto it = somas.cbegin(); it != somas.cend(); ++it)
        r << ItemAgrupado{std::get<0>(it.key()), std::get<1>(it.key()), std::get<2>(it.key()), it.value()};
    return r;
}

int ProximoNumeroMontagem(db::Transaction& tr, int empresa)
{
    db::Query q(tr, QStringLiteral("SELECT MAX(NUMERO) FROM ORCAMENTO_COMPRA_MONTAGEM WHERE EMPRESA = :EMPRESA"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.open();
    return (q.field(0).isNull() ? 0 : q.field(0).asInt()) + 1;
}

std::optional<Lista> LerLista(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT * FROM ORCAMENTO_COMPRA_MONTAGEM WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(q, empresa, numero);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    Lista l;
    l.numero = numero;
    const auto data = [&q](const char* c) {
        const db::Field f = q.field(QString::fromLatin1(c));
        return f.isNull() ? QDate() : f.asDateTime().date();
    };
    l.data = data("DATA");
    l.filtro.dataInicial = data("DATA_INICIAL");
    l.filtro.dataFinal = data("DATA_FINAL");
    l.filtro.orcamentoInicial = Inteiro(q, "ORCAMENTO_INICIAL");
    l.filtro.orcamentoFinal = Inteiro(q, "ORCAMENTO_FINAL");
    l.status = Texto(q, "STATUS");
    const db::Field o = q.field(QStringLiteral("OBSERVACAO"));
    l.observacao = o.isNull() ? QString() : o.asString();
    return l;
}

QList<Item> LerItens(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT * FROM IT_ORCAMENTO_COMPRA_MONTAGEM WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                   "ORDER BY SEQ"));
    compras::Chave(q, empresa, numero);
    q.open();
    QList<Item> r;
    for (; !q.eof(); q.next()) {
        Item i;
        i.orcamento = Inteiro(q, "ORCAMENTO");
        i.seqOrcamento = Inteiro(q, "SEQ_ORCAMENTO");
        i.seqCorte = Inteiro(q, "SEQ_ORCAMENTO_MONTAGEM_CORTE");
        i.seqPecas = Inteiro(q, "SEQ_ORCAMENTO_MONTAGEM_PECAS");
        i.materiaPrima = Inteiro(q, "MATERIA_PRIMA");
        i.descricao = Texto(q, "DESCRICAO_MATERIA_PRIMA");
        i.unidade = Texto(q, "UNIDADE_MATERIA_PRIMA");
        i.quantidadeOrcamento = Real(q, "QUANTIDADE_ORCAMENTO");
        i.quantidadeMontagem = Real(q, "QUANTIDADE_MONTAGEM");
        i.quantidade = Real(q, "QUANTIDADE");
        r << i;
    }
    return r;
}

namespace {

QVariant DataOuNula(const QDate& d)
{
    return d.isValid() ? QVariant(QDateTime(d, QTime())) : QVariant();
}

void EscreverCabecalho(db::Transaction& tr, int empresa, const Lista& l, bool inserir)
{
    db::Query q(tr, inserir ? QStringLiteral("INSERT INTO ORCAMENTO_COMPRA_MONTAGEM (EMPRESA, NUMERO, DATA, DATA_INICIAL, "
                                             "DATA_FINAL, STATUS, OBSERVACAO, ORCAMENTO_INICIAL, ORCAMENTO_FINAL) VALUES "
                                             "(:EMPRESA, :NUMERO, :DATA, :DI, :DF, :S, :O, :OI, :OF)")
                            : QStringLiteral("UPDATE ORCAMENTO_COMPRA_MONTAGEM SET DATA = :DATA, DATA_INICIAL = :DI, "
                                             "DATA_FINAL = :DF, STATUS = :S, OBSERVACAO = :O, ORCAMENTO_INICIAL = :OI, "
                                             "ORCAMENTO_FINAL = :OF WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(q, empresa, l.numero);
    q.setValue(QStringLiteral("DATA"), DataOuNula(l.data));
    q.setValue(QStringLiteral("DI"), DataOuNula(l.filtro.dataInicial));
    q.setValue(QStringLiteral("DF"), DataOuNula(l.filtro.dataFinal));
    q.setString(QStringLiteral("S"), l.status.isEmpty() ? QStringLiteral("Pendente") : l.status);
    q.setBlobText(QStringLiteral("O"), l.observacao);
    q.setValue(QStringLiteral("OI"), l.filtro.orcamentoInicial > 0 ? QVariant(l.filtro.orcamentoInicial) : QVariant());
    q.setValue(QStringLiteral("OF"), l.filtro.orcamentoFinal > 0 ? QVariant(l.filtro.orcamentoFinal) : QVariant());
    q.execute();
}

} // namespace

int GravarLista(const db::Database& banco, int empresa, Lista lista, bool novo, bool numeroEscolhido,
                const QList<Item>& itens)
{
    db::Transaction tr(banco);
    tr.start();
    if (novo) {
        if (!numeroEscolhido || lista.numero <= 0)
            lista.numero = ProximoNumeroMontagem(tr, empresa);
        for (int tentativa = 0;; ++tentativa) {
            try {
                EscreverCabecalho(tr, empresa, lista, true);
                break;
            } catch (const db::Error& e) {
                if (!e.isUniqueViolation() || tentativa > 0)
                    throw;
                lista.numero = ProximoNumeroMontagem(tr, empresa);
            }
        }
    } else {
        EscreverCabecalho(tr, empresa, lista, false);
    }
    db::Query apagar(tr, QStringLiteral("DELETE FROM IT_ORCAMENTO_COMPRA_MONTAGEM WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(apagar, empresa, lista.numero);
    apagar.execute();
    db::Query q(tr, QStringLiteral("INSERT INTO IT_ORCAMENTO_COMPRA_MONTAGEM (EMPRESA, NUMERO, SEQ, ORCAMENTO, SEQ_ORCAMENTO, "
                                   "SEQ_ORCAMENTO_MONTAGEM_CORTE, SEQ_ORCAMENTO_MONTAGEM_PECAS, MATERIA_PRIMA, "
                                   "DESCRICAO_MATERIA_PRIMA, UNIDADE_MATERIA_PRIMA, QUANTIDADE, QUANTIDADE_ORCAMENTO, "
                                   "QUANTIDADE_MONTAGEM) VALUES (:EMPRESA, :NUMERO, :SEQ, :O, :SO, :SC, :SP, :M, :D, :U, "
                                   ":Q, :QO, :QM)"));
    int seq = 1;
    for (const Item& i : itens) {
        compras::Chave(q, empresa, lista.numero);
        q.setInt(QStringLiteral("SEQ"), seq++);
        q.setInt(QStringLiteral("O"), i.orcamento);
        q.setInt(QStringLiteral("SO"), i.seqOrcamento);
        q.setValue(QStringLiteral("SC"), i.seqCorte > 0 ? QVariant(i.seqCorte) : QVariant());
        q.setValue(QStringLiteral("SP"), i.seqPecas > 0 ? QVariant(i.seqPecas) : QVariant());
        q.setInt(QStringLiteral("M"), i.materiaPrima);
        q.setString(QStringLiteral("D"), i.descricao.left(120));
        q.setString(QStringLiteral("U"), i.unidade.left(3));
        q.setDouble(QStringLiteral("Q"), i.quantidade);
        q.setDouble(QStringLiteral("QO"), i.quantidadeOrcamento);
        q.setDouble(QStringLiteral("QM"), i.quantidadeMontagem);
        q.execute();
    }
    tr.commit();
    return lista.numero;
}

void ExcluirLista(const db::Database& banco, int empresa, int numero)
{
    db::Transaction tr(banco);
    for (const char* sql : {"DELETE FROM IT_ORCAMENTO_COMPRA_MONTAGEM WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO",
                            "DELETE FROM ORCAMENTO_COMPRA_MONTAGEM WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"}) {
        db::Query q(tr, QString::fromLatin1(sql));
        compras::Chave(q, empresa, numero);
        q.execute();
    }
    tr.commit();
}

} // namespace montagemcompra
