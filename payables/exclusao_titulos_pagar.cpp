#include "payables/exclusao_titulos_pagar.h"

#include "treasury/regras_pagar.h"
#include "receivables/regras_receber.h"
#include "services/globais.h"
#include "treasury/cheques_emitidos.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QSet>

#include <algorithm>

namespace {

bool antes(const ChaveTituloPagar& a, const ChaveTituloPagar& b)
{
    return std::tie(a.documento, a.fornecedor, a.numero, a.serie, a.seq)
           < std::tie(b.documento, b.fornecedor, b.numero, b.serie, b.seq);
}

int usosChequeEmitido(db::Transaction& tr, int cheque)
{
    db::Query q(tr, QStringLiteral("SELECT COUNT(I.CHEQUE_EMITIDO) QUANTIDADE FROM IT_PAGAR I WHERE I.EMPRESA = "
                                   ":EMPRESA AND I.CHEQUE_EMITIDO = :CHEQUE_EMITIDO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CHEQUE_EMITIDO", cheque);
    q.open();
    return q.field(0).asInt();
}

} // namespace

namespace {
// A representative's commission title written by a commitment run: the
// receipts it was made of stay "Empenhado" and no later run commits them
// again, so the title may not go while they hold it.
bool tituloDeComissaoEmpenhada(db::Transaction& tr, const ChaveTituloPagar& c)
{
    if (c.documento != QLatin1String("CR"))
        return false;
    db::Query q(tr, QStringLiteral(
                        "SELECT FIRST 1 1 FROM EMPENHO_COMISSAO E WHERE E.EMPRESA = :EMPRESA AND "
                        "EXTRACT(MONTH FROM E.DATA_FINAL) * 10000 + EXTRACT(YEAR FROM E.DATA_FINAL) = :NUMERO AND "
                        "(EXISTS (SELECT 1 FROM RECEBER R JOIN REPRESENTANTE_VENDA RE ON RE.EMPRESA = R.EMPRESA AND "
                        "RE.CADASTRO = R.VENDEDOR WHERE R.EMPRESA = E.EMPRESA AND R.EMPENHO = E.NUMERO AND "
                        "R.STATUS_COMISSAO_FATURA = 'Empenhado' AND RE.FORNECEDOR = :FORNECEDOR) OR "
                        "EXISTS (SELECT 1 FROM IT_RECEBER I JOIN RECEBER R ON R.EMPRESA = I.EMPRESA AND R.DOCUMENTO = "
                        "I.DOCUMENTO AND R.CLIENTE = I.CLIENTE AND R.NUMERO = I.NUMERO AND R.SERIE = I.SERIE AND "
                        "R.SEQ = I.SEQ JOIN REPRESENTANTE_VENDA RE ON RE.EMPRESA = R.EMPRESA AND RE.CADASTRO = "
                        "R.VENDEDOR WHERE I.EMPRESA = E.EMPRESA AND I.EMPENHO = E.NUMERO AND "
                        "I.STATUS_COMISSAO_LIQUIDACAO = 'Empenhado' AND RE.FORNECEDOR = :FORNECEDOR))"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", c.numero);
    q.setInt("FORNECEDOR", c.fornecedor);
    q.open();
    return !q.isEmpty();
}
} // namespace

SituacaoExclusaoPagar SituacaoExclusaoTitulosPagar(db::Transaction& tr, const QList<ChaveTituloPagar>& chaves,
                                                   bool despesa, bool aceitaChequesRecebidos)
{
    tr.ensureActive();
    SituacaoExclusaoPagar s;
    QSet<int> cheques;
    bool recebidos = false;
    for (const ChaveTituloPagar& c : chaves)
        for (const ItemPagar& i : LerItensPagar(tr, c)) {
            ++s.itens;
            if (i.chequeEmitido > 0)
                cheques.insert(i.chequeEmitido);
            if (i.chequeRecebido > 0)
                recebidos = true;
        }
    s.chequesEmitidos = static_cast<int>(cheques.size());
    const bool comissaoEmpenhada = std::any_of(chaves.begin(), chaves.end(), [&tr](const ChaveTituloPagar& c) {
        return tituloDeComissaoEmpenhada(tr, c);
    });
    s.chequeEmDiversosTitulos = cheques.size() == 1 && usosChequeEmitido(tr, *cheques.begin()) > 1;
    s.chequesRecebidos = recebidos;
    const QString sujeito = despesa ? QStringLiteral("Essa Despesa") : QStringLiteral("Esse Título");
    const QString pago = despesa ? QStringLiteral("Paga") : QStringLiteral("Pago");
    if (comissaoEmpenhada)
        s.recusa = QStringLiteral("%1 reúne Comissões de Representante Empenhadas. Impossível Excluir o Registro")
                       .arg(sujeito);
    else if (cheques.size() > 1)
        s.recusa = QStringLiteral("%1 foi %2 com %3 Cheques Emitidos. Impossível Excluir o Registro")
                       .arg(sujeito, pago)
                       .arg(cheques.size());
    else if (s.chequeEmDiversosTitulos)
        s.recusa = QStringLiteral("%1 possuí um Cheque que foi Pago em Diversos Títulos. Impossível Excluir o Registro")
                       .arg(sujeito);
    else if (recebidos && !aceitaChequesRecebidos)
        s.recusa = QStringLiteral("%1 foi %2 com Cheques de Terceiros. Impossível Excluir o Registro").arg(sujeito, pago);
    return s;
}

QString ReferenciaLogTituloPagar(const ChaveTituloPagar& c)
{
    return QStringLiteral("%1 Fornecedor..: %2 Numero..: %3 Serie..: %4 Parc.: %5")
        .arg(c.documento)
        .arg(c.fornecedor)
        .arg(c.numero)
        .arg(c.serie)
        .arg(c.seq);
}

namespace {

// Every title locked, in key order (two stations locking the same titles
// meet on the first), before anything is decided.
QList<TituloPagar> travarTitulos(db::Transaction& tr, QList<ChaveTituloPagar>& chaves)
{
    tr.ensureActive();
    std::sort(chaves.begin(), chaves.end(), antes);
    QList<TituloPagar> titulos;
    for (const ChaveTituloPagar& c : chaves) {
        const auto t = LerTituloPagar(tr, c);
        if (!t)
            throw ErroPagar(MensagemTituloPagarAlterado(c));
        db::Query trava(tr, QStringLiteral("UPDATE PAGAR SET SEQ = SEQ WHERE EMPRESA = :EMPRESA AND DOCUMENTO = "
                                           ":DOCUMENTO AND FORNECEDOR = :FORNECEDOR AND NUMERO = :NUMERO AND SERIE = "
                                           ":SERIE AND SEQ = :SEQ"));
        VincularChaveTituloPagar(trava, c);
        if (trava.execute() != 1)
            throw ErroPagar(MensagemTituloPagarAlterado(c));
        titulos << *t;
    }
    return titulos;
}

// The titles' payments are not those a question counted: the first title
// now paid is named (the first of all when none is).
[[noreturn]] void recusarPagamentosMudaram(db::Transaction& tr, const QList<ChaveTituloPagar>& chaves)
{
    ChaveTituloPagar alterado = chaves.isEmpty() ? ChaveTituloPagar{} : chaves.first();
    for (const ChaveTituloPagar& c : chaves)
        if (!LerItensPagar(tr, c).isEmpty()) {
            alterado = c;
            break;
        }
    throw ErroPagar(MensagemTituloPagarAlterado(alterado));
}

} // namespace

void ConferirPagamentosTitulosPagar(db::Transaction& tr, const QList<ChaveTituloPagar>& entrada, int pagamentosLidos)
{
    QList<ChaveTituloPagar> chaves = entrada;
    travarTitulos(tr, chaves);
    if (SituacaoExclusaoTitulosPagar(tr, chaves, false).itens != pagamentosLidos)
        recusarPagamentosMudaram(tr, chaves);
}

int PagamentosTitulosPagarTravados(db::Transaction& tr, const QList<ChaveTituloPagar>& entrada)
{
    QList<ChaveTituloPagar> chaves = entrada;
    travarTitulos(tr, chaves);
    return SituacaoExclusaoTitulosPagar(tr, chaves, false).itens;
}

QList<RegistroLogPagar> ExcluirTitulosPagar(db::Transaction& tr, const QList<ChaveTituloPagar>& entrada, bool despesa,
                                            bool aceitaChequesRecebidos, std::optional<int> pagamentosLidos)
{
    QList<ChaveTituloPagar> chaves = entrada;
    const QList<TituloPagar> titulos = travarTitulos(tr, chaves);
    const SituacaoExclusaoPagar s = SituacaoExclusaoTitulosPagar(tr, chaves, despesa, aceitaChequesRecebidos);
    if (pagamentosLidos && s.itens != *pagamentosLidos)
        recusarPagamentosMudaram(tr, chaves);
    if (!s.recusa.isEmpty())
        throw ErroPagar(s.recusa);

    QString nomeFornecedor;
    QList<RegistroLogPagar> logs;
    QSet<int> cheques;
    for (const TituloPagar& t : titulos) {
        nomeFornecedor = NomeFornecedorPagar(tr, t.chave.fornecedor);
        const TextosLancamentoPagar textos{QStringLiteral("Estorno %1 Parc. %2").arg(t.referencia).arg(t.chave.seq),
                                           QStringLiteral("%1 ( %2 )").arg(nomeFornecedor).arg(t.chave.fornecedor)};
        for (const ItemPagar& i : LerItensPagar(tr, t.chave)) {
            // A received cheque went to the supplier and stays there: its
            // payment goes without a reversal on the account.
            RemoverItemPagar(tr, t.chave, i.item, i.chequeRecebido > 0 ? nullptr : &textos);
            if (i.chequeEmitido > 0)
                cheques.insert(i.chequeEmitido);
        }
        db::Query del(tr, QStringLiteral("DELETE FROM PAGAR WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND "
                                         "FORNECEDOR = :FORNECEDOR AND NUMERO = :NUMERO AND SERIE = :SERIE AND SEQ = "
                                         ":SEQ"));
        VincularChaveTituloPagar(del, t.chave);
        if (del.execute() != 1)
            throw ErroPagar(MensagemTituloPagarAlterado(t.chave));
        logs << RegistroLogPagar{ReferenciaLogTituloPagar(t.chave) + QStringLiteral(" R$ ") + FormatarValorReceber(t.valor),
                                 QStringLiteral("Exclusão"), t.referencia};
    }
    for (int numero : cheques) {
        const auto c = LerChequeEmitido(tr, numero);
        if (!c)
            continue;
        // A cleared cheque is undone as the treasury undoes a clearing.
        if (c->dataBaixa.isValid())
            EstornarBaixaChequeEmitido(tr, numero);
        db::Query del(tr, QStringLiteral("DELETE FROM CHEQUE_EMITIDO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        del.setInt("EMPRESA", EmpresaAtual);
        del.setInt("NUMERO", numero);
        del.execute();
    }
    if (!titulos.isEmpty()) {
        const ChaveTituloPagar& c = titulos.first().chave;
        logs.prepend(RegistroLogPagar{QStringLiteral("Doc..: %1 Fornecedor..: %2 Numero..: %3 Serie..: %4")
                                          .arg(c.documento)
                                          .arg(c.fornecedor)
                                          .arg(c.numero)
                                          .arg(c.serie),
                                      QStringLiteral("Exclusão"), QStringLiteral("Exclusão dos Títulos")});
    }
    return logs;
}
