/*
 * Deletes, copies and guards stored sales orders and works out their instalment due dates.
 * Functions handed a db::Transaction leave the commit to their caller, while those handed a
 * db::Database start and commit their own. A delete runs from the locked header row through the
 * status rule to the instalments, the items and last the header. A copy inserts the header, then
 * the items, then reserves lots; both the new-number copy and the company 2 mirror go through that
 * same path. The rule functions touch no data and answer with a message, where empty text means
 * allowed.
 */
#include "sales/pedido_venda.h"

#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "sales/regras_item_pedido_venda.h"
#include "services/numeracao.h"

#include <QRegularExpression>

namespace {

// Header columns the copy takes as they are stored.
const char* const kCabecalhoCopiado =
    "NUMERO_PEDIDO, CLIENTE, CONTATO, REPRESENTANTE, TRANSPORTADORA, REDESPACHO, TIPO_REDESPACHO, MODALIDADE_FRETE, "
    "BANCO, NATUREZA_OPERACAO, ALIQUOTA_ICMS, OBSERVACAO, TIPO_VENDA, VOLUME, PESO_BRUTO, PESO_LIQUIDO, "
    "VALOR_DESCONTO, VALOR_FRETE, VALOR_SEGURO, VALOR_DESPESA, BASE_ICMS, VALOR_ICMS, DESCONTO_ICMS, "
    "DESCONTO_PIS_COFINS, BASE_IPI, VALOR_IPI, DESCONTO_IPI, TOTAL_PRODUTO, TOTAL, DIAS_01, DIAS_02, DIAS_03, "
    "DIAS_04, DIAS_05, DIAS_06, DIAS_07, DIAS_08, DIAS_09, DIAS_10, DIAS_11, DIAS_12, DIAS_13, DIAS_14, DIAS_15, "
    "DIAS_16, CUBAGEM, INSTRUCAO_COBRANCA, VENDA_A_CONSUMIDOR_FINAL, OBSERVACAO_01, OBSERVACAO_02, OBSERVACAO_03, "
    "QUANTIDADE, BASE_SUBSTITUICAO_TRIBUTARIA, VALOR_SUBSTITUICAO_TRIBUTARIA, INDICADOR_FORMA_PAGAMENTO, "
    "NUMERO_CARGA, TABELA_PRECO_VENDA, PERCENTUAL_DESCONTO";

// Item columns the copy takes as they are stored (SEQ kept, gaps included).
const char* const kItemCopiado =
    "SEQ, PRODUTO, DESCRICAO_PRODUTO, UNIDADE_PRODUTO, LOTE, QUANTIDADE, VALOR, TOTAL, VALOR_FRETE_RATEADO, "
    "VALOR_SEGURO_RATEADO, VALOR_DESPESA_RATEADO, VALOR_DESCONTO_RATEADO, TRIBUTO, ALIQUOTA_ICMS, BASE_ICMS, VALOR_ICMS, DESCONTO_ICMS, "
    "DESCONTO_PIS_COFINS, DESCONTO_IPI, DESCONTO_ICMS_TOTAL, DESCONTO_PIS_COFINS_TOTAL, DESCONTO_IPI_TOTAL, "
    "BASE_IPI, VALOR_IPI, PERCENTUAL_ICMS_SUBSTITUICAO, MVA_SUBSTITUICAO_TRIBUTARIA, BASE_SUBSTITUICAO_TRIBUTARIA, "
    "VALOR_SUBSTITUICAO_TRIBUTARIA, PERCENTUAL_REDUCAO_SUBSTITUICAO, PERCENT_CARGA_TRIB_MEDIA_ST, "
    "BASE_SUBSTITUICAO_OBSERVACAO, VALOR_SUBSTITUICAO_OBSERVACAO, PESO_BRUTO, PESO_LIQUIDO, PESO_METRO_CUBICO, "
    "VOLUME, CUBAGEM, MEDIDA, ULTIMO_CUSTO, MARGEM_CONTRIBUICAO, LEGISLACAO, COMISSAO, REFERENCIA, OBSERVACAO, "
    "NATUREZA_OPERACAO, PERCENTUAL_DESCONTO_01, PERCENTUAL_DESCONTO_02";

} // namespace

// Clears the instalments with one statement but the items one by one, so that aoExcluirItem can
// act on each SEQ. The order's status is not looked at here, so a caller that cares must check it
// beforehand.
void ExcluirDetalhesPedidoVenda(db::Transaction& tr, int empresa, int numero,
                                const std::function<void(db::Transaction&, int)>& aoExcluirItem)
{
    db::Query vencimentos(tr, QStringLiteral("DELETE FROM IT_PEDIDO_VENDA_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = :N"));
    vencimentos.setInt(QStringLiteral("E"), empresa);
    vencimentos.setInt(QStringLiteral("N"), numero);
    vencimentos.execute();
    // The SEQ values are gathered first and the query goes out of scope before the loop below, so
    // no cursor is open on IT_PEDIDO_VENDA while its rows are deleted or the callback runs.
    QList<int> seqs;
    {
        db::Query itens(tr, QStringLiteral("SELECT SEQ FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ"));
        itens.setInt(QStringLiteral("E"), empresa);
        itens.setInt(QStringLiteral("N"), numero);
        itens.open();
        for (itens.first(); !itens.eof(); itens.next())
            seqs << itens.field(0).asInt();
    }
    // One statement serves every item; its three parameters are set again on each round.
    db::Query item(tr, QStringLiteral("DELETE FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S"));
    for (int seq : seqs) {
        // The callback runs while the item row still exists, so it can still read the row by its
        // SEQ. An empty std::function would throw if called, hence the test.
        if (aoExcluirItem)
            aoExcluirItem(tr, seq);
        item.setInt(QStringLiteral("E"), empresa);
        item.setInt(QStringLiteral("N"), numero);
        item.setInt(QStringLiteral("S"), seq);
        item.execute();
    }
}

namespace {

// The header goes last, after the rows that carry its company and number. Nothing is checked here:
// both callers first lock the header with TravarPedidoVenda.
void excluirLinhasPedido(db::Transaction& tr, int empresa, int numero,
                         const std::function<void(db::Transaction&, int)>& aoExcluirItem)
{
    ExcluirDetalhesPedidoVenda(tr, empresa, numero, aoExcluirItem);
    db::Query cabecalho(tr, QStringLiteral("DELETE FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N"));
    cabecalho.setInt(QStringLiteral("E"), empresa);
    cabecalho.setInt(QStringLiteral("N"), numero);
    cabecalho.execute();
}

} // namespace

// Locks the order's header row; false when there is none.
bool TravarPedidoVenda(db::Transaction& tr, int empresa, int numero, QString* status, int* cliente)
{
    // WITH LOCK holds the row until the transaction ends, so the status read here cannot be
    // changed by another transaction between the check and the writes that follow it.
    db::Query q(tr, QStringLiteral("SELECT STATUS, CLIENTE FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N WITH LOCK"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    if (q.isEmpty())
        return false;
    // Either output may be null when the caller needs just the lock. When no row is found, both
    // are left as they were.
    if (status)
        *status = q.field(0).asString();
    if (cliente)
        *cliente = q.field(1).asInt();
    return true;
}

// The switch opens both billed and cancelled orders to deletion, but a "Programado" order is
// refused whatever the switch says. For example, "Cancelado" with the switch on gives empty text.
QString MotivoNaoExcluirPedido(const QString& status, bool permiteAlterarFaturado)
{
    const bool fechado = status == QLatin1String("Faturado") || status == QLatin1String("Cancelado");
    if ((fechado && !permiteAlterarFaturado) || status == QLatin1String("Programado"))
        return QStringLiteral("Pedido de Venda ") + status + QStringLiteral(". Impossível Excluir o referido Pedido de Venda...");
    return {};
}

// Differs from the delete rule: "Cancelado" is refused here whatever the switches say, and
// "Programado" has a switch of its own.
QString MotivoNaoAlterarPedido(const QString& status, bool permiteAlterarFaturado, bool permiteAlterarProgramado)
{
    if (status == QLatin1String("Cancelado") || (status == QLatin1String("Faturado") && !permiteAlterarFaturado) ||
        (status == QLatin1String("Programado") && !permiteAlterarProgramado))
        return QStringLiteral("Pedido de Venda ") + status + QStringLiteral(". Impossível alterar o referido Pedido de Venda...");
    return {};
}

// Each refusal returns before the commit with excluido still false and mensagem filled. When the
// status is what refuses, cliente is already set but nomeCliente is still empty.
ExclusaoPedido ExcluirPedidoVenda(const db::Database& banco, int empresa, int numero, bool permiteAlterarFaturado,
                                  const std::function<void(db::Transaction&, int seq)>& aoExcluirItem)
{
    ExclusaoPedido r;
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    QString status;
    if (!TravarPedidoVenda(tr, empresa, numero, &status, &r.cliente)) {
        r.mensagem = QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar");
        return r;
    }
    r.mensagem = MotivoNaoExcluirPedido(status, permiteAlterarFaturado);
    if (!r.mensagem.isEmpty())
        return r;
    {
        // A customer without a CLIENTE row just leaves the name empty; the delete goes on.
        db::Query nome(tr, QStringLiteral("SELECT NOME FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"));
        nome.setInt(QStringLiteral("E"), empresa);
        nome.setInt(QStringLiteral("C"), r.cliente);
        nome.open();
        if (!nome.isEmpty())
            r.nomeCliente = nome.field(0).asString();
    }
    excluirLinhasPedido(tr, empresa, numero, aoExcluirItem);
    tr.commit();
    // Set after the commit returns, so true means the delete is stored and not merely attempted.
    r.excluido = true;
    return r;
}

// Issued on 10 March, "30" gives 9 April and "-5" gives 5 March. Text that is not a whole number,
// blank included, empties both fields without a message.
RegraVencimento RegraDiasVencimento(const QDate& emissao, const QString& texto)
{
    RegraVencimento r;
    // Nine digits at most keep the value within an int, so the toInt below cannot overflow. "+5"
    // and "1.5" do not match.
    static const QRegularExpression inteiro(QStringLiteral("^\\s*-?\\d{1,9}\\s*$"));
    if (!inteiro.match(texto).hasMatch()) {
        r.altera = true; // DIAS and VENCIMENTO emptied
        return r;
    }
    // A count below 0 gives an earlier due date: only a typed due date is
    // held against the issue date.
    const int dias = texto.trimmed().toInt();
    r.altera = true;
    r.dias = dias;
    // Without a valid issue date the day count is still kept, but there is no due date to derive
    // from it.
    if (emissao.isValid())
        r.vencimento = emissao.addDays(dias);
    return r;
}

// The reverse of RegraDiasVencimento: issued on 10 March, a due date of 25 March gives 15 days.
// The issue date itself is accepted and gives 0; 9 March is refused with a message.
RegraVencimento RegraDataVencimento(const QDate& emissao, const QDate& data)
{
    RegraVencimento r;
    r.altera = true;
    if (!data.isValid())
        return r; // both emptied
    if (emissao.isValid() && data < emissao) {
        r.mensagem = QStringLiteral("Data de vencimento não pode ser menor que data de emissão. Verifique");
        return r; // VENCIMENTO emptied, DIAS kept
    }
    r.vencimento = data;
    // daysTo needs two valid dates, so without an issue date the days are null rather than a
    // misleading 0.
    r.dias = emissao.isValid() ? QVariant(static_cast<int>(emissao.daysTo(data))) : QVariant();
    return r;
}

// Gaps are not refilled: with 1, 2 and 5 stored the next is 6. MAX yields one row even for an
// order without instalments, so there is no isEmpty test.
int ProximaSeqVencimento(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT MAX(SEQ) FROM IT_PEDIDO_VENDA_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    return q.field(0).asInt() + 1;
}

// Copies within the database by INSERT ... SELECT, so a column added to either table reaches the
// copy when it is also added to the lists at the top. Instalments are not copied.
void DuplicarPedidoVenda(db::Transaction& tr, int empresaOrigem, int numeroOrigem, int empresaDestino,
                         int numeroDestino, bool duplicaEmpresas, const QDate& hoje)
{
    double comissao = 0;
    {
        // This read also proves that the source exists: the INSERT ... SELECT below would insert
        // nothing, and raise no error, for a missing order.
        db::Query q(tr, QStringLiteral("SELECT COMISSAO FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N"));
        q.setInt(QStringLiteral("E"), empresaOrigem);
        q.setInt(QStringLiteral("N"), numeroOrigem);
        q.open();
        if (q.isEmpty())
            throw db::Error(QStringLiteral("Pedido de Venda não Informado ou Inexistente. Verifique..."));
        comissao = q.field(0).asDouble();
    }
    const QString copiadas = QString::fromLatin1(kCabecalhoCopiado);
    // With the switch on, the copy keeps the source's dates, status and
    // production order; otherwise it is a new pending order of today.
    const QString conforme = duplicaEmpresas
                                 ? QStringLiteral("DATA_LANCAMENTO, PREVISAO_ENTREGA, STATUS, NUMERO_ORDEM_PRODUCAO")
                                 : QStringLiteral("CAST(:HOJE AS TIMESTAMP), CAST(NULL AS TIMESTAMP), 'Pendente', "
                                                  "CAST(:NUMERO_TEXTO AS VARCHAR(15))");
    // %1 stands in both the target and the source list, which keeps the two in step. %2 must
    // supply its four values in the order of the last four target columns. EMISSAO is hoje in both
    // modes; the switch decides the other dates.
    db::Query cabecalho(tr, QStringLiteral("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, EMISSAO, COMISSAO, %1, "
                                           "DATA_LANCAMENTO, PREVISAO_ENTREGA, STATUS, NUMERO_ORDEM_PRODUCAO) "
                                           "SELECT :DESTINO, :NUMERO_DESTINO, CAST(:HOJE AS TIMESTAMP), :COMISSAO, %1, %2 "
                                           "FROM PEDIDO_VENDA WHERE EMPRESA = :ORIGEM AND NUMERO = :NUMERO_ORIGEM")
                                .arg(copiadas, conforme));
    cabecalho.setInt(QStringLiteral("DESTINO"), empresaDestino);
    cabecalho.setInt(QStringLiteral("NUMERO_DESTINO"), numeroDestino);
    cabecalho.setDateTime(QStringLiteral("HOJE"), hoje.startOfDay());
    // The commission is the one header value changed on the way: 3.127 goes in as 3.13.
    cabecalho.setDouble(QStringLiteral("COMISSAO"), os::roundHalfAway(comissao, 2));
    // The :NUMERO_TEXTO placeholder is in the SQL only when the switch is off, so it is bound only
    // then.
    if (!duplicaEmpresas)
        cabecalho.setString(QStringLiteral("NUMERO_TEXTO"), QString::number(numeroDestino));
    cabecalho.setInt(QStringLiteral("ORIGEM"), empresaOrigem);
    cabecalho.setInt(QStringLiteral("NUMERO_ORIGEM"), numeroOrigem);
    cabecalho.execute();

    // Quantities invoiced and produced: none in a copy within the company;
    // the mirror keeps them (invoiced only with the switch on).
    const bool outraEmpresa = empresaDestino != empresaOrigem;
    // For an item with 4 invoiced and 6 produced, a copy within the company stores 0 and 0, one to
    // another company stores 0 and 6, and with the switch on 4 and 6.
    const QString faturada = outraEmpresa && duplicaEmpresas ? QStringLiteral("QUANTIDADE_FATURADA") : QStringLiteral("0");
    const QString produzida = outraEmpresa ? QStringLiteral("QUANTIDADE_PRODUZIDA") : QStringLiteral("0");
    const QString itens = QString::fromLatin1(kItemCopiado);
    db::Query item(tr, QStringLiteral("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, %1, QUANTIDADE_FATURADA, "
                                      "QUANTIDADE_PRODUZIDA) SELECT :DESTINO, :NUMERO_DESTINO, %1, %2, %3 "
                                      "FROM IT_PEDIDO_VENDA WHERE EMPRESA = :ORIGEM AND NUMERO = :NUMERO_ORIGEM")
                           .arg(itens, faturada, produzida));
    item.setInt(QStringLiteral("DESTINO"), empresaDestino);
    item.setInt(QStringLiteral("NUMERO_DESTINO"), numeroDestino);
    item.setInt(QStringLiteral("ORIGEM"), empresaOrigem);
    item.setInt(QStringLiteral("NUMERO_ORIGEM"), numeroOrigem);
    item.execute();
    // The copy reserves its lots in its own company as an item save would.
    ReservarLotesPedido(tr, empresaDestino, numeroDestino);
}

// The lambda does the whole copy under the number it is given, in the transaction committed below.
// Source and target company are the same, so invoiced and produced quantities start at 0 whatever
// the switch.
int DuplicarPedidoNovoNumero(const db::Database& banco, int empresa, int numero, bool sequencialUnico,
                             bool duplicaEmpresas, const QDate& hoje)
{
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    const int novo = InserirPedidoNumerado(tr, empresa, sequencialUnico, 0, [&](int n) {
        DuplicarPedidoVenda(tr, empresa, numero, empresa, n, duplicaEmpresas, hoje);
    });
    tr.commit();
    return novo;
}

// The old mirror is replaced whatever its status, as no status rule is asked here. Its instalments
// go too and the copy brings none. If the source order does not exist, DuplicarPedidoVenda throws
// before the commit.
void DuplicarPedidoEmpresas(const db::Database& banco, int empresa, int numero, bool duplicaEmpresas,
                            const QDate& hoje)
{
    constexpr int kEmpresaEspelho = 2;
    if (empresa == kEmpresaEspelho)
        return;
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    if (TravarPedidoVenda(tr, kEmpresaEspelho, numero))
        // The copy reserves its items whole again, the units company 2's
        // invoices billed among them: it releases them whole first.
        excluirLinhasPedido(tr, kEmpresaEspelho, numero, [numero](db::Transaction& t, int seq) {
            LiberarLoteItemPedido(t, kEmpresaEspelho, numero, seq, true);
        });
    DuplicarPedidoVenda(tr, empresa, numero, kEmpresaEspelho, numero, duplicaEmpresas, hoje);
    tr.commit();
}

// With the switch on the result can be 0, for a product with no sector rows. COUNT(SETOR) skips
// null sectors and counts a repeated sector each time.
int ContarSetoresProduto(db::Transaction& tr, int empresa, int produto, bool usaSetorComposicao)
{
    if (!usaSetorComposicao)
        return 1;
    db::Query q(tr, QStringLiteral("SELECT COUNT(SETOR) FROM PRODUTO_TEMPO_SETOR WHERE EMPRESA = :E AND PRODUTO = :P"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("P"), produto);
    q.open();
    return q.field(0).asInt();
}

// A cliente of 0 or less means the order has no customer yet, and any quote of the company passes.
// Otherwise a quote without a customer fails: for customer 7, a null CLIENTE gives false.
bool OrcamentoValidoPedido(db::Transaction& tr, int empresa, int orcamento, int cliente)
{
    db::Query q(tr, QStringLiteral("SELECT CLIENTE FROM ORCAMENTO WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), orcamento);
    q.open();
    if (q.isEmpty())
        return false;
    return cliente <= 0 || (!q.field(0).isNull() && q.field(0).asInt() == cliente);
}

// The quote number and customer come from the stored order, so the order must be written before
// this call to take effect. An order without a matching quote updates nothing and raises no error.
void AtualizarOrcamentoPedido(db::Transaction& tr, int empresa, int numero, const QString& status)
{
    db::Query q(tr, QStringLiteral("UPDATE ORCAMENTO O SET O.STATUS = :S WHERE O.EMPRESA = :E AND EXISTS ("
                                   "SELECT 1 FROM PEDIDO_VENDA P WHERE P.EMPRESA = O.EMPRESA AND P.NUMERO = :N AND "
                                   "P.NUMERO_ORCAMENTO = O.NUMERO AND P.CLIENTE = O.CLIENTE)"));
    q.setString(QStringLiteral("S"), status);
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), numero);
    q.execute();
}

// Changes the rate alone: the ICMS base and value stored in the header stay as they are.
void GravarAliquotaCabecalhoPedido(db::Transaction& tr, int empresa, int numero, double aliquota)
{
    db::Query q(tr, QStringLiteral("UPDATE PEDIDO_VENDA SET ALIQUOTA_ICMS = :A WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setDouble(QStringLiteral("A"), aliquota);
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), numero);
    q.execute();
}
