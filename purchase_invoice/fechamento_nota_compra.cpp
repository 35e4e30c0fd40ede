/*
 * Closes a purchase entry, and reopens a closed one. LerContexto gathers the header, nature,
 * items, due dates, cost centre split, order and titles into one Contexto; Conferir passes it
 * through an ordered list of checks, which also leave sums, flags and the split's remainder in it
 * for later steps. Gravar then takes that same Contexto, locks the entry, compares the stored rows
 * with it and writes stage by stage up to the closed status. Reabrir goes the other way and
 * chooses between "Pendente", where the titles are removed, and "Aberto", where they stay.
 * Questions, notices and passwords go through Interacao, and a change made by another user in the
 * meantime is thrown as ErroFechamento.
 */
#include "purchase_invoice/fechamento_nota_compra.h"

#include "payables/exclusao_titulos_pagar.h"
#include "treasury/titulos_pagar.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "purchase_invoice/exclusao_nota_compra.h"
#include "purchase_invoice/itens_entrada.h"
#include "purchase_invoice/pedidos_entrada.h"
#include "purchase_invoice/regras_nota_compra.h"
#include "services/funcoes_texto.h"
#include "services/operacao_mercadoria.h"
#include "services/parsis.h"
#include "services/programas_companheiros.h"

#include <algorithm>
#include <cmath>

namespace fechamento_compra {

namespace {

QString valor(double v) { return os::formatNumber(v, 2); }

// Appended to the difference messages. "Sim" means the user wants to look at the values first, so
// the checks that use it ask with pararNoSim set to true.
const QString PerguntaConferir = QStringLiteral("\r\rDesejas Conferir os Valores da Nota Fiscal antes de Fechar ?");
const QString SenhaSupervisor = QStringLiteral("\r\rPor favor, Informe a Senha de Administrador do Sistema.");

// A default-built answer means go on to the next check.
Resposta seguir() { return {}; }
// Builds a stop with its message and the tab and field that end up in the Parada. The password and
// retype checks start from it too and then change only the type.
Resposta parar(const QString& mensagem, const QString& aba, const QString& campo)
{
    Resposta r;
    r.tipo = Resposta::Parar;
    r.mensagem = mensagem;
    r.aba = aba;
    r.campo = campo;
    return r;
}
// pararNoSim names the answer that ends the closing: true stops on "Sim", false stops on "Não".
Resposta perguntar(const QString& pergunta, bool pararNoSim, const QString& aba, const QString& campo)
{
    Resposta r = parar(pergunta, aba, campo);
    r.tipo = Resposta::Perguntar;
    r.pararNoSim = pararNoSim;
    return r;
}

// For these types passoTotalVencimentos takes the decision on titles from the header's nature; for
// the others it comes from the items' natures.
bool tipoSemItens(const QString& tipo)
{
    return tipo == nota_compra::ConhecimentoFrete || tipo == nota_compra::Servico
           || tipo == nota_compra::EnergiaEletrica || tipo == nota_compra::Telefone;
}

// The titles' condition on PAGAR for the entry, the origin columns by the switches.
QString condicaoTitulos(const Parametros& p)
{
    // The columns carry no alias, so this text fits only queries on PAGAR alone. :NOTA may appear
    // twice but is bound once.
    QString c = QStringLiteral("EMPRESA = :EMPRESA AND DOCUMENTO = 'NF' AND FORNECEDOR = :FORNECEDOR AND NUMERO = "
                               ":NOTA AND SERIE = :SERIE");
    if (p.tipoDocumentoDespesas)
        c += QStringLiteral(" AND ORIGEM_DOCUMENTO = 'NC'");
    if (p.numeroDocumentoDespesas)
        c += QStringLiteral(" AND ORIGEM_NUMERO = :NOTA");
    return c;
}

// Sets what condicaoTitulos needs. NOTA is the supplier's invoice number; the entry's own number
// plays no part in finding titles.
void vincularTitulos(db::Query& q, int empresa, const Cabecalho& n)
{
    q.setInt("EMPRESA", empresa);
    q.setInt("FORNECEDOR", n.fornecedor);
    q.setInt("NOTA", n.nota);
    q.setString("SERIE", n.serie);
}

struct TituloLido {
    QDate vencimento;
    double valor = 0;
};

// Ordered by SEQ because passoTitulosAberto pairs titles and due dates by position.
QVector<TituloLido> titulosDaNota(db::Transaction& tr, const Contexto& c)
{
    db::Query q(tr, QStringLiteral("SELECT VENCIMENTO, VALOR FROM PAGAR WHERE ") + condicaoTitulos(c.par)
                        + QStringLiteral(" ORDER BY SEQ"));
    vincularTitulos(q, c.empresa, c.nota);
    q.open();
    QVector<TituloLido> r;
    for (q.first(); !q.eof(); q.next())
        r << TituloLido{q.field("VENCIMENTO").asDate(), q.field("VALOR").asDouble()};
    return r;
}

// ---- the checks, in order ---------------------------------------------------------

Resposta passoStatus(Contexto& c)
{
    // Only a closed entry is stopped; both "Pendente" and the reopened "Aberto" may be closed.
    if (c.nota.status == nota_compra::Lancada)
        return parar(QStringLiteral("Nota Fiscal %1. Impossível alterar a referida Nota Fiscal...").arg(c.nota.status),
                     AbaNota, QStringLiteral("NUMERO"));
    return seguir();
}

// An NF-e is known by its access key: the SPED and the tax authority read
// it from the entry, so none closes without a whole and valid one.
Resposta passoChaveAcesso(Contexto& c)
{
    // Other document models go on here without a key, even if one is typed.
    if (c.nota.modelo.trimmed() != QLatin1String("55"))
        return seguir();
    // The length and the validity test work on the characters taken out of the typed key, so a
    // mask in the field does no harm. An empty result selects the "não informada" text, anything
    // else the "inválida" one.
    const QString k = ChaveAcesso::Caracteres(c.nota.identificacaoXml);
    if (k.size() == 44 && ChaveAcesso::Valida(k))
        return seguir();
    const QString rotulo = RotuloChaveAcesso(c.nota.modelo);
    return parar(k.isEmpty() ? rotulo + QStringLiteral(" não informada. Informe a chave de 44 dígitos do documento para "
                                                       "fechar a Nota Fiscal...")
                             : rotulo + QStringLiteral(" inválida: são 44 dígitos, o último o dígito verificador. "
                                                       "Verifique..."),
                 AbaNota, QStringLiteral("IDENTIFICACAO_XML"));
}

// "Não" ends the closing without a further message, and the empty tab and field give the screen
// nothing to point at.
Resposta passoConfirmar(Contexto&)
{
    return perguntar(QStringLiteral("Deseja fechar o lançamento da Nota Fiscal?"), false, QString(), QString());
}

// Applies only to a "Pendente" entry of the purchase type with both switches on. A single item
// with an order number satisfies it; otherwise the supervisor password lets the entry through.
Resposta passoPedidoObrigatorio(Contexto& c)
{
    if (c.nota.status != nota_compra::Pendente || !c.par.senhaAdministradorAlteracao || !c.par.obrigaPedidoItem
        || c.nota.tipoNota != nota_compra::Compra)
        return seguir();
    for (const Item& i : c.itens)
        if (i.numeroPedido > 0)
            return seguir();
    Resposta r = parar(QStringLiteral("A Nota Fiscal selecionada não possui Pedido de Compra lançado.") + SenhaSupervisor,
                       AbaNota, QString());
    r.tipo = Resposta::Senha;
    return r;
}

// Adds up the items for the checks that follow, so it has to run before them. Sums and flag are
// reset first because the same Contexto may be checked more than once. An entry without items
// passes with all sums at zero.
Resposta passoItens(Contexto& c)
{
    c.itensGeramTitulos = false;
    c.somaBaseIcms = c.somaValorIcms = c.somaBaseIpi = c.somaValorIpi = c.somaTotal = 0;
    for (const Item& i : c.itens) {
        // Stops at the first item not yet checked, leaving the sums partial; that does no harm
        // because no later check runs after a stop.
        if (!i.conferido)
            return parar(QStringLiteral("O Item %1 - %2\rNão foi Conferido. Verifique...").arg(i.materiaPrima).arg(i.descricao),
                         AbaItens, QStringLiteral("MATERIA_PRIMA"));
        // One item whose nature generates titles is enough for the whole entry.
        c.itensGeramTitulos = c.itensGeramTitulos || i.geraDuplicata;
        c.somaBaseIcms += i.baseIcms;
        c.somaValorIcms += i.valorIcms;
        c.somaBaseIpi += i.baseIpi;
        c.somaValorIpi += i.valorIpi;
        c.somaTotal += i.total;
    }
    return seguir();
}

// Compares header and items within ten cents, first as they are and then with the header's freight
// added to the items. Header base 1000.00 against items of 950.00 passes when the freight is
// 50.00. Types other than purchase are not compared.
Resposta passoBaseIcms(Contexto& c)
{
    if (c.nota.tipoNota != nota_compra::Compra || DentroTolerancia(c.nota.baseIcms, c.somaBaseIcms))
        return seguir();
    // Freight in the ICMS base.
    if (c.nota.valorFrete > 0 && DentroTolerancia(c.nota.baseIcms, c.somaBaseIcms + c.nota.valorFrete))
        return seguir();
    return parar(MensagemDiferenca(QStringLiteral("A Base do ICMS da Nota Fiscal não Confere com a Base do ICMS dos Itens "
                                                  "da Nota Fiscal. Verifique...\r\rBase do ICMS da Nota Fiscal ==>  "),
                                   c.nota.baseIcms, QStringLiteral("Base do ICMS dos Itens da Nota Fiscal ==>  "),
                                   c.somaBaseIcms, os::roundMoney(c.nota.baseIcms - c.somaBaseIcms)),
                 AbaNota, QStringLiteral("BASE_ICMS"));
}

// Same tolerance as the base, but without an allowance for freight. A difference stops the
// closing; the user is not asked.
Resposta passoValorIcms(Contexto& c)
{
    if (c.nota.tipoNota != nota_compra::Compra || DentroTolerancia(c.nota.valorIcms, c.somaValorIcms))
        return seguir();
    return parar(MensagemDiferenca(QStringLiteral("O Valor do ICMS da Nota Fiscal não Confere com o Valor do ICMS dos "
                                                  "Itens da Nota Fiscal. Verifique...\r\rValor do ICMS da Nota Fiscal ==>  "),
                                   c.nota.valorIcms, QStringLiteral("Valor do ICMS dos Itens da Nota Fiscal ==>  "),
                                   c.somaValorIcms, os::roundMoney(c.nota.valorIcms - c.somaValorIcms)),
                 AbaNota, QStringLiteral("VALOR_ICMS"));
}

Resposta passoValorIpi(Contexto& c)
{
    if (c.nota.tipoNota != nota_compra::Compra || DentroTolerancia(c.nota.valorIpi, c.somaValorIpi))
        return seguir();
    return parar(MensagemDiferenca(QStringLiteral("O Valor do IPI da Nota Fiscal não Confere com o Valor de IPI dos Itens "
                                                  "da Nota Fiscal. Verifique...\r\rValor do IPI da Nota Fiscal ==>  "),
                                   c.nota.valorIpi, QStringLiteral("Valor do IPI dos Itens da Nota Fiscal ==>  "),
                                   c.somaValorIpi, os::roundMoney(c.nota.valorIpi - c.somaValorIpi)),
                 AbaNota, QStringLiteral("VALOR_IPI"));
}

// Unlike the tax checks, a difference here is put as a question, so the user may close with it by
// answering "Não".
Resposta passoTotalProduto(Contexto& c)
{
    if (c.nota.tipoNota != nota_compra::Compra || DentroTolerancia(c.nota.totalProduto, c.somaTotal))
        return seguir();
    return perguntar(MensagemDiferenca(QStringLiteral("O Total dos Produtos não Confere com o Total dos Itens da Nota "
                                                      "Fiscal.\r\rTotal do Produto da Nota Fiscal ==>  "),
                                       c.nota.totalProduto,
                                       QStringLiteral("Total dos Produtos dos Itens da Nota Fiscal ==>  "), c.somaTotal,
                                       os::roundMoney(c.nota.totalProduto - c.somaTotal))
                         + PerguntaConferir,
                     true, AbaNota, QStringLiteral("TOTAL_PRODUTO"));
}

// For a purchase the total is rebuilt from the header's own amounts, not from the items. Products
// 1000.00, IPI 50.00, freight 30.00 and discount 20.00 give 1060.00, so a total of 1060.10 passes
// and 1060.11 stops.
Resposta passoTotal(Contexto& c)
{
    const QString primeira = QStringLiteral("O Total da Nota Fiscal não Confere com a soma dos Itens da Nota Fiscal. "
                                            "Verifique...\r\rTotal da Nota Fiscal ==>  ");
    const QString rotulo = QStringLiteral("Total da Soma dos Itens da Nota Fiscal ==>  ");
    if (c.nota.tipoNota == nota_compra::Compra) {
        const Cabecalho& n = c.nota;
        const double esperado = os::roundMoney(n.totalProduto + n.valorIpi + n.valorSubstituicao + n.valorFrete + n.valorDespesa
                                   - n.valorDesconto);
        if (DentroTolerancia(n.total, esperado))
            return seguir();
        return parar(MensagemDiferenca(primeira, n.total, rotulo, esperado, os::roundMoney(n.total - esperado)), AbaNota,
                     QStringLiteral("TOTAL"));
    }
    // An expense entry is compared with the sum of its items, and to the cent: the ten-cent
    // tolerance does not apply. The remaining types are not compared.
    if (c.nota.tipoNota == nota_compra::Despesa && os::roundMoney(c.nota.total) != os::roundMoney(c.somaTotal))
        return parar(MensagemDiferenca(primeira, c.nota.total, rotulo, c.somaTotal, os::roundMoney(c.nota.total - c.somaTotal)),
                     AbaNota, QStringLiteral("TOTAL"));
    return seguir();
}

// Passes without an order, with freight equal to the cent, or once liberadoFrete is set. Conferir
// sets that flag after an accepted password, so a second run on the same Contexto does not ask
// again.
Resposta passoFretePedido(Contexto& c)
{
    if (!c.pedido || c.liberadoFrete || os::roundMoney(c.pedido->valorFrete) == os::roundMoney(c.nota.valorFrete))
        return seguir();
    Resposta r = parar(QStringLiteral("O Valor do Frete da Nota não Confere com o Valor do Frete do Pedido de Compra.")
                           + SenhaSupervisor,
                       AbaNota, QStringLiteral("VALOR_FRETE"));
    r.tipo = Resposta::Senha;
    // Shown when the password is refused, in addition to the message above.
    r.mensagemRecusa = QStringLiteral("A Operação será Abortada.");
    return r;
}

// The sum is made before the return for entries without an order, because passoTotalVencimentos
// relies on it in every case.
Resposta passoVencimentosPedido(Contexto& c)
{
    c.somaVencimentos = 0;
    for (const Vencimento& v : c.vencimentos)
        c.somaVencimentos += v.valor;
    if (!c.pedido || VencimentosConferemPedido(c.vencimentos, *c.pedido))
        return seguir();
    return perguntar(QStringLiteral("Os vencimentos da nota não conferem com os vencimentos do pedido de compra. Deseja "
                                    "prosseguir?"),
                     false, AbaVencimentos, QStringLiteral("VENCIMENTOS"));
}

// First settles whether the entry generates titles at all, then compares the due dates with the
// total. No tolerance applies: both are rounded to cents and must be equal, or the user decides.
Resposta passoTotalVencimentos(Contexto& c)
{
    const double total = os::roundMoney(c.nota.total), soma = os::roundMoney(c.somaVencimentos);
    const QString naoPermite = QStringLiteral("A Referida Nota Fiscal não Permite Lançar Vencimentos. Verifique...");
    const auto valores = [&](double diferenca) {
        return QStringLiteral("\rTotal dos Vencimentos ==>  %1\rTotal da Nota Fiscal ==>  %2\rDiferença == >  %3")
                   .arg(valor(soma), valor(total), valor(diferenca))
               + PerguntaConferir;
    };
    // itensGeramTitulos comes from passoItens, so that check must have run on this Contexto
    // before.
    const bool geraTitulos = tipoSemItens(c.nota.tipoNota) ? c.natureza.geraDuplicata : c.itensGeramTitulos;
    if (!geraTitulos) {
        // An entry that generates no titles may still hold due dates, as long as they add up to
        // nothing.
        if (soma > 0)
            return parar(naoPermite, AbaVencimentos, QStringLiteral("VENCIMENTOS"));
        return seguir();
    }
    if (total == soma)
        return seguir();
    if (tipoSemItens(c.nota.tipoNota))
        return perguntar(QStringLiteral("O Total dos Vencimentos não Confere com o Total da Nota Fiscal.")
                             + valores(os::roundMoney(total - soma)),
                         true, AbaVencimentos, QStringLiteral("VENCIMENTOS"));
    // The difference shown here is due dates minus total, so it is negative when they fall short:
    // 90.00 against a total of 100.00 shows -10.00.
    return perguntar((total < soma ? QStringLiteral("O Total dos Vencimentos é Maior que o Total da Nota Fiscal.")
                                   : QStringLiteral("O Total dos Vencimentos é Menor que o Total da Nota Fiscal."))
                         + valores(os::roundMoney(soma - total)),
                     true, AbaVencimentos, QStringLiteral("VENCIMENTOS"));
}

// A reopened entry keeps its titles: they must still be its due dates.
Resposta passoTitulosAberto(Contexto& c)
{
    // LerContexto reads the titles only for an entry in "Aberto"; for a "Pendente" one they are
    // still to be made and there is nothing to compare.
    if (c.nota.status != nota_compra::Aberto || !c.titulosLidos)
        return seguir();
    // The counts are compared first, which keeps the index valid in both lists. The loop then
    // stops at the first pair whose date or amount differs.
    bool conferem = c.titulos.size() == c.vencimentos.size();
    for (qsizetype i = 0; conferem && i < c.titulos.size(); ++i)
        conferem = c.titulos[i].first == c.vencimentos[i].vencimento && os::roundMoney(c.titulos[i].second) == os::roundMoney(c.vencimentos[i].valor);
    if (conferem)
        return seguir();
    return parar(QStringLiteral("Os títulos em aberto não conferem com os vencimentos da Nota Fiscal. Verifique..."),
                 AbaVencimentos, QStringLiteral("VENCIMENTOS"));
}

// Accepts a split within ten cents of the total and works out the last line so that the lines add
// up exactly. Nothing is written here: the new line waits in restoRateio for Gravar.
Resposta passoCentroCusto(Contexto& c)
{
    // Cleared first, so a remainder from an earlier run cannot be stored after the switch or the
    // split has changed.
    c.restoRateio.reset();
    if (!c.par.centroCustoMultiplo)
        return seguir();
    double soma = 0;
    for (const LinhaRateio& l : c.rateio)
        soma += l.valor;
    soma = os::roundMoney(soma);
    // The tiny extra margin keeps a difference of exactly 0.10 inside the limit in spite of binary
    // rounding. With no lines at all the sum is 0, so only a total of up to ten cents gets past.
    if (soma > c.nota.total + 0.10 + 1e-9 || soma < c.nota.total - 0.10 - 1e-9)
        return parar(QStringLiteral("O valor lançado nos Centros de Custo não corresponde ao Total da Nota. Verifique..."),
                     AbaCentroCusto, QStringLiteral("CENTRO_CUSTO"));
    if (!c.rateio.isEmpty()) {
        // Works on a copy. c.rateio must stay as read, because detalhesComoLidos later compares it
        // with the stored rows.
        LinhaRateio ultima = c.rateio.last();
        // Three lines of 33.33 for a total of 100.00 add up to 99.99, so the last becomes 100.00 -
        // 99.99 + 33.33 = 33.34.
        ultima.valor = os::roundMoney(c.nota.total - soma + ultima.valor);
        // A total of zero gives 0 percent instead of a division by zero.
        ultima.percentual = c.nota.total != 0 ? os::roundMoney(ultima.valor / c.nota.total * 100) : 0.0;
        c.restoRateio = ultima;
    }
    return seguir();
}

// Returns the same answer each time; the comparison is made in Conferir, and the message is shown
// only when the retyped number differs.
Resposta passoNumero(Contexto&)
{
    Resposta r = parar(QStringLiteral("O Número da Nota Fiscal difere do Digitado Anteriormente. Verifique..."), AbaNota,
                       QStringLiteral("NOTA"));
    r.tipo = Resposta::Redigitar;
    return r;
}

// Gravar hands the supplier's CNPJ to the write-off for nature type "3", and Reabrir gives
// write-offs back by the same value, so it must not be blank. Its digits are not verified here.
Resposta passoOperacaoMercadoria(Contexto& c)
{
    if (c.natureza.tipoOperacaoMercadoria != QLatin1String("3") || !c.nota.cnpjCpfFornecedor.trimmed().isEmpty())
        return seguir();
    return parar(QStringLiteral("O Fornecedor %1 não possuí C.N.P.J.\rPara Fazer a Baixa das Mercadorias é Necessário ter "
                                "um C.N.P.J. Válido. Verifique...")
                     .arg(c.nota.nomeFornecedor),
                 AbaNota, QStringLiteral("NOTA"));
}

} // namespace

// Takes the company's switches once into a plain value, so the checks and the writes of one
// closing work with the same settings.
Parametros Parametros::daEmpresaAtual()
{
    const Parsis& p = ParsisEmpresaAtual();
    Parametros r;
    r.senhaAdministradorAlteracao = p.NOTA_COMPRA_SENHA_ADMIN_ALT();
    r.obrigaPedidoItem = p.OBRIGA_PEDIDO_ITEM_NOTA_COMPRA();
    r.centroCustoMultiplo = p.USA_CENTRO_CUSTO_MULTIPLO();
    r.tipoDocumentoDespesas = p.UTILIZA_TIPO_DOC_DESPESAS();
    r.numeroDocumentoDespesas = p.UTILIZA_NUMERO_DOC_DESPESAS();
    r.documentoVencimento = p.INFORMA_DOCUMEN_ENTRADA_VENCTO();
    r.ordemPagamento = p.UTILIZA_ORDEM_PAGAMENTO();
    r.confirmacaoOperacaoAutomatica = p.NOTA_COMPRA_MANIF_CONF_OP_AUTO();
    r.formaPagamentoDevolucao = p.FORMA_PAGTO_DEVOLUCAO_COMPRA();
    r.faturamentoOperacional = p.FATURAMENTO_OPERACIONAL_ENTRADA().trimmed();
    return r;
}

// ---- pure comparisons ---------------------------------------------------------

bool DentroTolerancia(double cabecalho, double itens)
{
    // The difference is rounded to cents before it is compared, so 100.10 against 100.00 passes
    // and 100.11 does not. The tiny margin covers a double that lies just beside 0.10.
    const double d = os::roundMoney(cabecalho - itens);
    return d >= -0.10 - 1e-9 && d <= 0.10 + 1e-9;
}

// The difference is passed in, not computed here, since the callers do not all subtract from the
// same side.
QString MensagemDiferenca(const QString& primeira, double cabecalho, const QString& rotuloItens, double itens,
                          double diferenca)
{
    return primeira + valor(cabecalho) + QStringLiteral("\r") + rotuloItens + valor(itens)
           + QStringLiteral("\rDiferença == >  ") + valor(diferenca);
}

// Compares by position, and the order may have more days than the entry. With 30 and 60 in the
// order, due dates at 30 or at 30 and 60 agree; a third one, or a position whose day is null in
// the order, does not. An entry without due dates agrees.
bool VencimentosConferemPedido(const QVector<Vencimento>& vencimentos, const Pedido& pedido)
{
    for (qsizetype i = 0; i < vencimentos.size(); ++i) {
        if (i >= pedido.dias.size() || !pedido.dias[i])
            return false;
        if (*pedido.dias[i] != vencimentos[i].dias)
            return false;
    }
    return true;
}

bool NumeroRedigitadoConfere(int nota, const std::optional<QString>& digitado)
{
    // The zero put in front turns an empty answer into 0, and leading zeros do not matter: 00123
    // equals 123. Text with letters cannot be converted and also gives 0.
    const qint64 n = digitado ? (QStringLiteral("0") + digitado->trimmed()).toLongLong() : 0;
    return n == nota;
}

// Keeps the first amount and shares the rest equally, with the last one taking the rounding
// remainder. Total 100.00 with a first amount of 30.00 and three more gives 23.33, 23.33 and
// 23.34. Lists with fewer than two amounts come back unchanged, even if they do not match the
// total.
QVector<double> RecalcularVencimentos(double total, const QVector<double>& valores)
{
    QVector<double> r = valores;
    if (r.size() < 2)
        return r;
    const double primeira = os::roundMoney(r.first());
    const int n = static_cast<int>(r.size()) - 1;
    const double parcela = os::roundMoney((total - primeira) / n);
    // Follows what has been given out so far, rounded at each step, so that the last amount closes
    // the total to the cent.
    double acumulado = primeira;
    for (int i = 1; i < r.size(); ++i) {
        if (i < n) {
            r[i] = parcela;
            acumulado = os::roundMoney(acumulado + parcela);
        } else {
            r[i] = os::roundMoney(total - acumulado);
        }
    }
    return r;
}

// Gives "NF 1234", or with the switch on the due date's own document text followed by the number.
// A blank document then leaves just the space and the number.
QString ReferenciaTitulo(bool documentoVencimento, const QString& documento, int nota)
{
    const QString d = documentoVencimento ? documento.trimmed() : QStringLiteral("NF");
    return d + QStringLiteral(" ") + QString::number(nota);
}

// Builds the notice on items that stayed out of stock, or an empty text when there is nothing to
// tell. Two causes are explained: the entry is not operational, or the item's nature does not
// control stock.
QString AvisoEstoqueNaoMovimentado(const QVector<ItemSemEstoque>& itens, bool entradaOperacional,
                                   const QString& faturamentoOperacional)
{
    // Either the mark on the entry or the company setting makes it operational. Without both, the
    // setting "Controle Interno" means that no stock movement is expected, hence no notice.
    const bool operacional = entradaOperacional || faturamentoOperacional == QLatin1String("Nota Fiscal");
    if (!operacional && faturamentoOperacional == QLatin1String("Controle Interno"))
        return {};
    QStringList linhas, naturezas;
    for (const ItemSemEstoque& i : itens) {
        // Neither of the two causes explains this item, so it is not listed.
        if (operacional && i.naturezaControlaEstoque)
            continue;
        linhas << QStringLiteral("Item %1 - %2 - %3").arg(i.seq).arg(i.materiaPrima).arg(i.descricao.trimmed());
        // Each nature is named once, however many items share it.
        if (!i.naturezaControlaEstoque && !naturezas.contains(i.natureza.trimmed()))
            naturezas << i.natureza.trimmed();
    }
    if (linhas.isEmpty())
        return {};
    QString aviso = QStringLiteral("A Nota Fiscal foi fechada, mas estes itens não movimentaram o estoque:\r") +
                    linhas.join(QLatin1Char('\r')) + QStringLiteral("\r\rMotivo:");
    if (!operacional)
        aviso += QStringLiteral("\r- A Nota Fiscal não está marcada como \"Entrada Operacional\" (aba \"Nota Fiscal\" "
                                "desta tela). Para que toda Nota Fiscal de Compra movimente o estoque, escolha \"Nota "
                                "Fiscal\" em \"Faturamento Operacional\" (Configurações do Sistema, aba \"Compras\", "
                                "\"Material\").");
    for (const QString& n : std::as_const(naturezas))
        aviso += QStringLiteral("\r- A Natureza de Operação %1 não controla o estoque (\"Controla Estoque\", aba "
                                "\"Outras Opções\" do Cadastro da Natureza de Operação).")
                     .arg(n);
    return aviso + QStringLiteral("\r\rPara movimentar o estoque, reabra a Nota Fiscal, corrija o que falta e feche-a "
                                  "novamente.");
}

// ---- reading ---------------------------------------------------------------------

namespace {
// Used both for the first read and for the comparison under lock, so order and trimming are the
// same on both sides and only real changes show up as differences.
QVector<Vencimento> lerVencimentos(db::Transaction& tr, int empresa, int numero)
{
    db::Query v(tr, QStringLiteral("SELECT SEQ, EMISSAO, VENCIMENTO, DIAS, VALOR, DOCUMENTO FROM IT_ENTRADA_VENCIMENTO "
                                   "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY SEQ"));
    v.setInt("EMPRESA", empresa);
    v.setInt("NUMERO", numero);
    v.open();
    QVector<Vencimento> r;
    for (v.first(); !v.eof(); v.next())
        r << Vencimento{v.field("SEQ").asInt(), v.field("EMISSAO").asDate(),
                        v.field("VENCIMENTO").asDate(),
                        v.field("DIAS").asInt(), v.field("VALOR").asDouble(), v.field("DOCUMENTO").asString().trimmed()};
    return r;
}

// Ordered by SEQ, which makes the last line the one that receives the remainder in
// passoCentroCusto.
QVector<LinhaRateio> lerRateio(db::Transaction& tr, int empresa, int numero)
{
    db::Query cc(tr, QStringLiteral("SELECT SEQ, VALOR, PERCENTUAL FROM IT_ENTRADA_CENTRO_CUSTO WHERE EMPRESA = :EMPRESA "
                                    "AND NUMERO = :NUMERO ORDER BY SEQ"));
    cc.setInt("EMPRESA", empresa);
    cc.setInt("NUMERO", numero);
    cc.open();
    QVector<LinhaRateio> r;
    for (cc.first(); !cc.eof(); cc.next())
        r << LinhaRateio{cc.field("SEQ").asInt(), cc.field("VALOR").asDouble(), cc.field("PERCENTUAL").asDouble()};
    return r;
}

// The due dates and split the checks read are those stored under the lock:
// the titles are made from them.
bool detalhesComoLidos(db::Transaction& tr, const Contexto& c, int numero)
{
    // Must run after the entry is locked; before that the rows could still change once compared.
    const QVector<Vencimento> v = lerVencimentos(tr, c.empresa, numero);
    const QVector<LinhaRateio> r = lerRateio(tr, c.empresa, numero);
    const auto dinheiro = [](double a, double b) { return os::roundMoney(a) == os::roundMoney(b); };
    // Given both ends of both lists, std::equal is also false when their lengths differ, so an
    // added or deleted due date is noticed.
    return std::equal(v.cbegin(), v.cend(), c.vencimentos.cbegin(), c.vencimentos.cend(),
                      [&](const Vencimento& a, const Vencimento& b) {
                          return a.seq == b.seq && a.emissao == b.emissao && a.vencimento == b.vencimento &&
                                 a.dias == b.dias && dinheiro(a.valor, b.valor) && a.documento == b.documento;
                      }) &&
           std::equal(r.cbegin(), r.cend(), c.rateio.cbegin(), c.rateio.cend(),
                      [&](const LinhaRateio& a, const LinhaRateio& b) {
                          // The percentage is compared exactly, which works because both values
                          // were read from the same column in the same way.
                          return a.seq == b.seq && dinheiro(a.valor, b.valor) && a.percentual == b.percentual;
                      });
}

// The header and the items the checks read are those stored under the lock:
// the freight and expenses are spread over them and the titles carry the
// header's supplier, number and account.
bool cabecalhoEItensComoLidos(db::Transaction& tr, const Contexto& c)
{
    // Reads everything again through LerContexto, so both sides have gone through the same
    // trimming and conversion. An entry that no longer exists counts as changed.
    const std::optional<Contexto> agora = LerContexto(tr, c.empresa, c.nota.numero, c.par);
    if (!agora)
        return false;
    const auto dinheiro = [](double a, double b) { return os::roundMoney(a) == os::roundMoney(b); };
    const Cabecalho& a = agora->nota;
    const Cabecalho& b = c.nota;
    // The status is not in this list because the lock in Gravar already demands it in its WHERE.
    const bool cabecalho =
        a.nota == b.nota && a.serie == b.serie && a.fornecedor == b.fornecedor && a.tipoNota == b.tipoNota &&
        a.natureza == b.natureza && a.planoContas == b.planoContas && a.centroCusto == b.centroCusto &&
        a.situacaoTitulo == b.situacaoTitulo && a.observacao == b.observacao &&
        a.identificacaoXml == b.identificacaoXml && dinheiro(a.baseIcms, b.baseIcms) &&
        dinheiro(a.valorIcms, b.valorIcms) && dinheiro(a.valorIpi, b.valorIpi) &&
        dinheiro(a.valorSubstituicao, b.valorSubstituicao) && dinheiro(a.totalProduto, b.totalProduto) &&
        dinheiro(a.valorFrete, b.valorFrete) && dinheiro(a.valorDespesa, b.valorDespesa) &&
        dinheiro(a.valorDesconto, b.valorDesconto) && dinheiro(a.total, b.total);
    return cabecalho &&
           std::equal(agora->itens.cbegin(), agora->itens.cend(), c.itens.cbegin(), c.itens.cend(),
                      [&](const Item& x, const Item& y) {
                          // Amounts are compared in cents and quantities to four decimals, so
                          // noise in the doubles does not pass for a change by another user.
                          return x.seq == y.seq && x.materiaPrima == y.materiaPrima &&
                                 x.numeroPedido == y.numeroPedido && x.seqPedido == y.seqPedido &&
                                 x.conferido == y.conferido && x.geraDuplicata == y.geraDuplicata &&
                                 dinheiro(x.baseIcms, y.baseIcms) && dinheiro(x.valorIcms, y.valorIcms) &&
                                 dinheiro(x.baseIpi, y.baseIpi) && dinheiro(x.valorIpi, y.valorIpi) &&
                                 dinheiro(x.total, y.total) &&
                                 os::roundHalfAway(x.quantidade, 4) == os::roundHalfAway(y.quantidade, 4);
                      });
}
} // namespace

// Fills the Contexto in one transaction and answers nullopt for an unknown entry. The results of
// the checks are not set here; passoItens, passoVencimentosPedido and passoCentroCusto work them
// out.
std::optional<Contexto> LerContexto(db::Transaction& tr, int empresa, int numero, const Parametros& par)
{
    tr.ensureActive();
    db::Query h(tr, QStringLiteral(
                        "SELECT N.*, F.NOME NOME_CADASTRO FROM ENTRADA N LEFT JOIN FORNECEDOR F ON F.EMPRESA = "
                        "N.EMPRESA AND F.CADASTRO = N.FORNECEDOR WHERE N.EMPRESA = :EMPRESA AND N.NUMERO = :NUMERO"));
    h.setInt("EMPRESA", empresa);
    h.setInt("NUMERO", numero);
    h.open();
    if (h.isEmpty())
        return std::nullopt;
    Contexto c;
    c.empresa = empresa;
    c.par = par;
    Cabecalho& n = c.nota;
    n.numero = numero;
    n.nota = h.field("NOTA").asInt();
    n.fornecedor = h.field("FORNECEDOR").asInt();
    n.serie = h.field("SERIE").asString().trimmed();
    // The name stored in the entry wins; the supplier register is used only when that one is
    // blank.
    n.nomeFornecedor = h.field("NOME_FORNECEDOR").asString().trimmed().isEmpty() ? h.field("NOME_CADASTRO").asString().trimmed() : h.field("NOME_FORNECEDOR").asString().trimmed();
    n.cnpjCpfFornecedor = h.field("CNPJ_CPF_FORNECEDOR").asString().trimmed();
    n.tipoNota = h.field("TIPO_NOTA_FISCAL").asString().trimmed();
    n.natureza = h.field("NATUREZA").asString().trimmed();
    n.status = h.field("STATUS").asString().trimmed();
    n.baseIcms = h.field("BASE_ICMS").asDouble();
    n.valorIcms = h.field("VALOR_ICMS").asDouble();
    n.valorIpi = h.field("VALOR_IPI").asDouble();
    n.valorSubstituicao = h.field("VALOR_SUBSTITUICAO").asDouble();
    n.totalProduto = h.field("TOTAL_PRODUTO").asDouble();
    n.valorFrete = h.field("VALOR_FRETE").asDouble();
    n.valorDespesa = h.field("VALOR_DESPESA").asDouble();
    n.valorDesconto = h.field("VALOR_DESCONTO").asDouble();
    n.total = h.field("TOTAL").asDouble();
    n.observacao = h.field("OBSERVACAO").asString().trimmed();
    n.planoContas = h.field("PLANO_CONTAS").asString().trimmed();
    n.identificacaoXml = h.field("IDENTIFICACAO_XML").asString().trimmed();
    n.modelo = h.field("MODELO_DOCUMENTO_FISCAL").asString().trimmed();
    n.chaveAcesso = h.field("CHAVE_ACESSO").asString().trimmed();
    n.situacaoTitulo = h.field("SITUACAO_TITULO").asInt();
    n.centroCusto = h.field("CENTRO_CUSTO").asInt();
    n.emissao = h.field("EMISSAO").asDateTime();
    n.conferida = h.field("NOTA_FISCAL_CONFERIDA").asString().trimmed() == QLatin1String("2");
    n.devolucaoPedidoFeita = h.field("DEVOLUCAO_PEDIDO_VENDA").asString().trimmed() == QLatin1String("2");
    h.close();

    db::Query nat(tr, QStringLiteral("SELECT GERA_DUPLICATA, DEVOLUCAO, TIPO_OPERACAO_MERCADORIA FROM NATUREZA_OPERACAO "
                                     "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    nat.setInt("EMPRESA", empresa);
    nat.setString("CADASTRO", n.natureza);
    nat.open();
    // If the header's nature is not registered, c.natureza keeps its defaults.
    if (!nat.isEmpty())
        c.natureza = {nat.field("GERA_DUPLICATA").asString().trimmed() == QLatin1String("2"), nat.field("DEVOLUCAO").asString().trimmed() == QLatin1String("2"),
                      nat.field("TIPO_OPERACAO_MERCADORIA").asString().trimmed()};

    // The left join keeps items whose nature is missing; they count as not generating titles. The
    // quantity falls back to the purchase quantity only when the first is null, not when it is
    // zero.
    db::Query it(tr, QStringLiteral(
                         "SELECT I.SEQ, I.MATERIA_PRIMA, I.DESCRICAO, I.NUMERO_PEDIDO, I.SEQ_PEDIDO, I.ITEM_CONFERIDO, "
                         "I.BASE_ICMS, I.VALOR_ICMS, I.BASE_IPI, I.VALOR_IPI, I.TOTAL, COALESCE(I.QUANTIDADE, "
                         "I.QUANTIDADE_COMPRA) AS QUANTIDADE, N.GERA_DUPLICATA "
                         "FROM IT_ENTRADA I LEFT JOIN NATUREZA_OPERACAO N ON N.EMPRESA = I.EMPRESA AND N.CADASTRO = "
                         "I.NATUREZA_OPERACAO WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY I.SEQ"));
    it.setInt("EMPRESA", empresa);
    it.setInt("NUMERO", numero);
    it.open();
    int numeroPedido = 0;
    for (it.first(); !it.eof(); it.next()) {
        Item i;
        i.seq = it.field("SEQ").asInt();
        i.materiaPrima = it.field("MATERIA_PRIMA").asInt();
        i.descricao = it.field("DESCRICAO").asString().trimmed();
        // The order number is stored as text. Anything that is not a whole number becomes 0, and
        // the item then counts as having no order.
        i.numeroPedido = it.field("NUMERO_PEDIDO").asString().trimmed().toInt();
        i.seqPedido = it.field("SEQ_PEDIDO").asInt();
        // Only "1" marks an item as unchecked, so a null or blank flag passes passoItens.
        i.conferido = it.field("ITEM_CONFERIDO").asString().trimmed() != QLatin1String("1");
        i.geraDuplicata = it.field("GERA_DUPLICATA").asString().trimmed() == QLatin1String("2");
        i.baseIcms = it.field("BASE_ICMS").asDouble();
        i.valorIcms = it.field("VALOR_ICMS").asDouble();
        i.baseIpi = it.field("BASE_IPI").asDouble();
        i.valorIpi = it.field("VALOR_IPI").asDouble();
        i.total = it.field("TOTAL").asDouble();
        // In the product's unit, as the stock received it and as the goods
        // control is written off.
        i.quantidade = it.field("QUANTIDADE").asDouble();
        // Both number and sequence are needed here, while passoPedidoObrigatorio is content with
        // the number alone. The freight and due dates are compared with one order only, even if
        // the items name several.
        if (i.numeroPedido > 0 && i.seqPedido > 0)
            numeroPedido = i.numeroPedido; // the last such item wins
        c.itens << i;
    }

    c.vencimentos = lerVencimentos(tr, empresa, numero);
    c.rateio = lerRateio(tr, empresa, numero);

    if (numeroPedido > 0) {
        db::Query p(tr, QStringLiteral("SELECT * FROM PEDIDO_COMPRA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        p.setInt("EMPRESA", empresa);
        p.setInt("NUMERO", numeroPedido);
        p.open();
        // If the order is named by an item but not stored, a Pedido without days is still set, and
        // passoVencimentosPedido then asks as soon as the entry has a due date.
        Pedido pedido;
        pedido.numero = numeroPedido;
        if (!p.isEmpty()) {
            // What the order's other entries carry of its freight is not this one's.
            pedido.valorFrete = pedidos_entrada::FreteDoPedidoNaEntrada(tr, empresa, numeroPedido, numero);
            for (int d = 1; d <= 12; ++d) {
                // The columns run from DIAS_01 to DIAS_12, and reading ends at the first one the
                // table does not have.
                const QString coluna = QStringLiteral("DIAS_%1").arg(d, 2, 10, QLatin1Char('0'));
                if (!p.hasField(coluna))
                    break;
                const db::Field f = p.field(coluna);
                // A null day is kept as an empty place instead of being skipped, since the due
                // dates are compared by position.
                pedido.dias << (f.isNull() ? std::nullopt : std::optional<int>(f.asInt()));
            }
        }
        c.pedido = pedido;
    }
    if (n.status == nota_compra::Aberto) {
        c.titulosLidos = true;
        // titulosDaNota uses the company, switches and header of c, so this can only come after
        // those are filled.
        for (const TituloLido& t : titulosDaNota(tr, c))
            c.titulos << qMakePair(t.vencimento, t.valor);
    }
    return c;
}

// ---- the runner ------------------------------------------------------------------

const QVector<Passo>& PassosConferencia()
{
    // The order is part of the rules: "itens" must precede the checks on its sums, and
    // "vencimentos_pedido" must precede "total_vencimentos". The names matter as well: Conferir
    // looks for "frete_pedido", and a Parada carries the name of the check that stopped.
    static const QVector<Passo> passos = {
        {QStringLiteral("status"), passoStatus},
        {QStringLiteral("chave_acesso"), passoChaveAcesso},
        {QStringLiteral("confirmar"), passoConfirmar},
        {QStringLiteral("pedido_obrigatorio"), passoPedidoObrigatorio},
        {QStringLiteral("itens"), passoItens},
        {QStringLiteral("base_icms"), passoBaseIcms},
        {QStringLiteral("valor_icms"), passoValorIcms},
        {QStringLiteral("valor_ipi"), passoValorIpi},
        {QStringLiteral("total_produto"), passoTotalProduto},
        {QStringLiteral("total"), passoTotal},
        {QStringLiteral("frete_pedido"), passoFretePedido},
        {QStringLiteral("vencimentos_pedido"), passoVencimentosPedido},
        {QStringLiteral("total_vencimentos"), passoTotalVencimentos},
        {QStringLiteral("titulos_aberto"), passoTitulosAberto},
        {QStringLiteral("centro_custo"), passoCentroCusto},
        {QStringLiteral("numero"), passoNumero},
        {QStringLiteral("operacao_mercadoria"), passoOperacaoMercadoria},
    };
    return passos;
}

// Runs the checks until one stops and returns where it did; nullopt means that all have passed. It
// writes nothing to the database, but the checks change c, so the same object has to go on to
// Gravar.
std::optional<Parada> Conferir(Contexto& c, const Interacao& ui)
{
    for (const Passo& p : PassosConferencia()) {
        const Resposta r = p.executar(c);
        const Parada parada{p.nome, r.aba, r.campo};
        switch (r.tipo) {
        case Resposta::Seguir:
            break;
        case Resposta::Parar:
            // A check may stop without a text; then the user sees no notice.
            if (!r.mensagem.isEmpty())
                ui.avisar(r.mensagem);
            return parada;
        case Resposta::Perguntar:
            // Stops when the answer equals pararNoSim: "Sim" with true, or "Não" with false. The
            // other two combinations go on.
            if (ui.confirmar(r.mensagem) == r.pararNoSim)
                return parada;
            break;
        case Resposta::Senha:
            // The notice comes first, so the user knows why the password is asked for. An accepted
            // password goes on to the next check and does not skip the rest.
            ui.avisar(r.mensagem);
            if (!ui.senha()) {
                if (!r.mensagemRecusa.isEmpty())
                    ui.avisar(r.mensagemRecusa);
                return parada;
            }
            // Only the freight release is remembered; the missing order asks for the password
            // again in a new run.
            if (p.nome == QLatin1String("frete_pedido"))
                c.liberadoFrete = true;
            break;
        case Resposta::Redigitar:
            // Without a callback for retyping, the answer counts as empty and therefore as 0,
            // which stops any entry whose invoice number is not 0.
            if (!NumeroRedigitadoConfere(c.nota.nota, ui.redigitarNumero ? ui.redigitarNumero() : std::nullopt)) {
                ui.avisar(r.mensagem);
                return parada;
            }
            break;
        }
    }
    return std::nullopt;
}

// ---- writes ----------------------------------------------------------------------

ErroFechamento::ErroFechamento(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}

// Counts by the same condition that the deletion uses, including the company's origin switches.
int ContarTitulos(db::Transaction& tr, const Contexto& c)
{
    db::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM PAGAR WHERE ") + condicaoTitulos(c.par));
    vincularTitulos(q, c.empresa, c.nota);
    q.open();
    return q.field(0).asInt();
}

namespace {

// Handles a customer's return in two independent questions: settling the receivables of the
// original invoice, and changing the sales orders. Refusing the first still leads to the second.
// The logs of both are collected in e.
void devolver(db::Transaction& tr, Contexto& c, const Interacao& ui, const QTime& hora, Escrita& e)
{
    using namespace devolucao_compra;
    QVector<NotaReferenciada> referenciadas = LerReferenciadas(tr, c.empresa, c.nota.numero);
    // Only the issuer's own invoices are settled and give their orders back.
    for (const QString& aviso : SepararReferenciadasDeOutroCliente(referenciadas, c.nota.cnpjCpfFornecedor))
        ui.avisar(aviso);
    const QVector<ItemDevolvido> itens = LerItensDevolvidos(tr, c.empresa, c.nota.numero);
    if (ui.confirmar(QStringLiteral("Deseja baixar, na forma de devolução, os títulos a receber referentes à NF-e "
                                    "original?"))) {
        // The value settled is each item's total plus its IPI: an item of 100.00 with 5.00 IPI
        // counts as 105.00.
        double valorDevolvido = 0;
        for (const ItemDevolvido& i : itens)
            valorDevolvido += i.total + i.valorIpi;
        const ResultadoBaixa b =
            BaixarTitulosDevolucao(tr, c.empresa, referenciadas, valorDevolvido, c.par.formaPagamentoDevolucao,
                                   c.hoje.isValid() ? c.hoje : QDate::currentDate(), hora.toString(QStringLiteral("hh:mm")),
                                   c.nota.numero);
        if (!b.mensagem.isEmpty())
            ui.avisar(b.mensagem);
        e.logs << b.logs;
    }
    // The sales orders are changed once per entry.
    if (c.nota.devolucaoPedidoFeita)
        return;
    // With "Não" the mark on the entry stays unset, so the question comes again if the entry is
    // reopened and closed once more.
    if (!ui.confirmar(QStringLiteral("Deseja modificar o status do pedido de venda original?")))
        return;
    // Past this point the order is changed either way: "Sim" reopens it and "Não" cancels it.
    const QString status = ui.confirmar(QStringLiteral("Clique em SIM PARA REABRIR ou em NÃO PARA CANCELAR o pedido."))
                               ? QStringLiteral("Pendente")
                               : QStringLiteral("Cancelado");
    e.logs << AlterarPedidosDevolucao(tr, c.empresa, c.nota.numero, itens, referenciadas, status);
    // The mark is stored in the same transaction as the change to the orders, so a rollback takes
    // back both.
    db::Query u(tr, QStringLiteral("UPDATE ENTRADA SET DEVOLUCAO_PEDIDO_VENDA = '2' WHERE EMPRESA = :EMPRESA AND "
                                   "NUMERO = :NUMERO"));
    u.setInt("EMPRESA", c.empresa);
    u.setInt("NUMERO", c.nota.numero);
    u.execute();
    // Keeps the Contexto in step with the row just updated.
    c.nota.devolucaoPedidoFeita = true;
}

// Makes one title for each due date and returns how many were made. If the entry already has
// titles, none is added and the answer is 0.
int inserirTitulos(db::Transaction& tr, const Contexto& c, const QTime& hora)
{
    if (ContarTitulos(tr, c) > 0)
        return 0;
    // The origin conditions are left out on purpose of numbering: titles of any origin share this
    // key. If another origin already holds SEQ 1 and 2, the first new title gets 3.
    db::Query m(tr, QStringLiteral("SELECT MAX(SEQ) FROM PAGAR WHERE EMPRESA = :EMPRESA AND DOCUMENTO = 'NF' AND "
                                   "FORNECEDOR = :FORNECEDOR AND NUMERO = :NOTA AND SERIE = :SERIE"));
    vincularTitulos(m, c.empresa, c.nota);
    m.open();
    int seq = m.field(0).asInt();
    int n = 0;
    for (const Vencimento& v : c.vencimentos) {
        TituloPagarNovo t;
        t.empresa = c.empresa;
        t.chave = {QStringLiteral("NF"), c.nota.fornecedor, c.nota.nota, c.nota.serie, ++seq};
        t.emissao = v.emissao;
        t.hora = hora.toString(QStringLiteral("hh:mm"));
        t.vencimento = v.vencimento;
        // The days are counted from the two dates and not copied from the due date's own DIAS; if
        // either date is missing they are 0.
        t.dias = v.emissao.isValid() && v.vencimento.isValid() ? static_cast<int>(v.emissao.daysTo(v.vencimento)) : 0;
        t.valor = os::roundMoney(v.valor);
        t.referencia = ReferenciaTitulo(c.par.documentoVencimento, v.documento, c.nota.nota);
        t.observacao = c.nota.observacao;
        t.planoContas = c.nota.planoContas;
        t.situacaoTitulo = c.nota.situacaoTitulo;
        t.centroCusto = c.nota.centroCusto;
        // The origin is written under the same switches by which condicaoTitulos searches, so the
        // titles made here are found again when the entry is counted, reopened or deleted.
        t.origemDocumento = c.par.tipoDocumentoDespesas ? QStringLiteral("NC") : QString();
        t.origemNumero = c.par.numeroDocumentoDespesas ? c.nota.nota : 0;
        t.recebimentoFaturaConfirmado = c.nota.conferida;
        InserirTituloPagar(tr, t);
        ++n;
    }
    return n;
}

} // namespace

// Expects a Contexto that has passed Conferir. It commits nothing: an ErroFechamento from any
// stage leaves the caller to roll back the earlier ones. passo is told the name of a stage before
// that stage runs.
Escrita Gravar(db::Transaction& tr, Contexto& c, const Interacao& ui, const QTime& hora,
               const std::function<void(const QString&)>& passo)
{
    tr.ensureActive();
    const auto etapa = [&](const char* nome) {
        if (passo)
            passo(QString::fromLatin1(nome));
    };
    Escrita e;
    const Cabecalho& n = c.nota;

    // The entry locked and compared with what the checks read: its due dates
    // and split, its header and items.
    {
        // The update changes nothing but locks the row, and only while it still has the status the
        // checks saw. The comparisons stand after it in the condition, so they run only with the
        // lock held.
        db::Query trava(tr, QStringLiteral("UPDATE ENTRADA SET NUMERO = NUMERO WHERE EMPRESA = :EMPRESA AND NUMERO = "
                                           ":NUMERO AND STATUS = :STATUS"));
        trava.setInt("EMPRESA", c.empresa);
        trava.setInt("NUMERO", n.numero);
        trava.setString("STATUS", n.status);
        if (trava.execute() != 1 || !detalhesComoLidos(tr, c, n.numero) || !cabecalhoEItensComoLidos(tr, c))
            throw ErroFechamento(QStringLiteral("A Nota Fiscal de Entrada %1 foi alterada por outro usuário. "
                                                "Verifique...")
                                     .arg(n.numero));
    }

    etapa("operacao_mercadoria");
    // Type "2" registers the goods under control and type "3" writes goods off; any other type
    // does neither.
    if (c.natureza.tipoOperacaoMercadoria == QLatin1String("2")) {
        QVector<ItemControleOperacao> itens;
        for (const Item& i : c.itens)
            itens << ItemControleOperacao{i.seq, i.materiaPrima, i.quantidade};
        // The control is keyed by invoice number, series and supplier, which is also how the
        // deletion of an entry finds it again.
        RegistrarControleOperacao(tr, {c.empresa, operacao_mercadoria::CompraEntrada, n.nota, n.serie, n.fornecedor},
                                  n.natureza, n.cnpjCpfFornecedor, itens);
        e.linhasControle = static_cast<int>(itens.size());
    } else if (c.natureza.tipoOperacaoMercadoria == QLatin1String("3")) {
        // Receives this transaction, so the write-off can belong to the same unit of work as the
        // closing.
        e.baixas = AbrirBaixaOperacaoMercadoria({QStringLiteral("Compra"), n.cnpjCpfFornecedor, n.nota, n.serie, &tr});
    }

    etapa("centro_custo");
    // Set only when the split is in use and has lines. It is stored after the comparison above,
    // which needs the line still as it was read.
    if (c.restoRateio) {
        db::Query u(tr, QStringLiteral("UPDATE IT_ENTRADA_CENTRO_CUSTO SET VALOR = :VALOR, PERCENTUAL = :PERCENTUAL "
                                       "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ"));
        u.setDouble("VALOR", c.restoRateio->valor);
        u.setDouble("PERCENTUAL", c.restoRateio->percentual);
        u.setInt("EMPRESA", c.empresa);
        u.setInt("NUMERO", n.numero);
        u.setInt("SEQ", c.restoRateio->seq);
        u.execute();
    }

    etapa("rateio");
    {
        const itens_entrada::ParametrosItemEntrada par = itens_entrada::ParametrosItemEntrada::daEmpresaAtual();
        for (const Item& i : c.itens) {
            // Each item takes the share its total has in the header's products: 100.00 out of
            // 300.00 with a freight of 10.00 gives 3.333. With a product total of zero nothing is
            // shared out.
            const double frete = n.totalProduto != 0 ? os::roundHalfAway(i.total * n.valorFrete / n.totalProduto, 3) : 0.0;
            const double despesa =
                n.totalProduto != 0 ? os::roundHalfAway(i.total * n.valorDespesa / n.totalProduto, 3) : 0.0;
            // Runs for each item even when both shares are zero. Only the key and the two amounts
            // are passed; the query after this loop then reads which items these stores left out
            // of stock.
            itens_entrada::GravarItemEntrada(tr, c.empresa, n.numero,
                                             {{QStringLiteral("SEQ"), i.seq},
                                              {QStringLiteral("VALOR_FRETE_RATEADO"), std::isfinite(frete) ? frete : 0.0},
                                              {QStringLiteral("VALOR_DESPESA_RATEADO"),
                                               std::isfinite(despesa) ? despesa : 0.0}},
                                             par);
        }
    }

    // What the apportionment's stores left out of stock, told after the commit.
    {
        // Picks products that control stock, have positive quantity, value and total, and are not
        // marked as posted. IS DISTINCT FROM also catches a null mark, which a plain inequality
        // would miss.
        db::Query q(tr, QStringLiteral(
                            "SELECT I.SEQ, I.MATERIA_PRIMA, COALESCE(NULLIF(TRIM(I.DESCRICAO), ''), P.DESCRICAO) DESCRICAO, "
                            "I.NATUREZA_OPERACAO, T.CONTROLA_ESTOQUE, "
                            "E.ENTRADA_OPERACIONAL FROM IT_ENTRADA I JOIN ENTRADA E ON E.EMPRESA = I.EMPRESA AND "
                            "E.NUMERO = I.NUMERO JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = "
                            "I.MATERIA_PRIMA LEFT JOIN NATUREZA_OPERACAO T ON T.EMPRESA = I.EMPRESA AND T.CADASTRO = "
                            "I.NATUREZA_OPERACAO WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO AND "
                            "P.CONTROLA_ESTOQUE = '2' AND I.ESTOQUE_LANCADO IS DISTINCT FROM '2' AND I.QUANTIDADE > 0 "
                            "AND I.VALOR > 0 AND I.TOTAL > 0 ORDER BY I.SEQ"));
        q.setInt("EMPRESA", c.empresa);
        q.setInt("NUMERO", n.numero);
        QVector<ItemSemEstoque> semEstoque;
        bool entradaOperacional = false;
        for (q.open(); !q.eof(); q.next()) {
            semEstoque << ItemSemEstoque{q.field("SEQ").asInt(), q.field("MATERIA_PRIMA").asInt(), q.field("DESCRICAO").asString().trimmed(),
                                         q.field("NATUREZA_OPERACAO").asString().trimmed(), q.field("CONTROLA_ESTOQUE").asString().trimmed() == QLatin1String("2")};
            // A header value, so it is the same on each row. If no row comes back it stays false,
            // which does not matter because the notice is then empty.
            entradaOperacional = q.field("ENTRADA_OPERACIONAL").asString().trimmed() == QLatin1String("2");
        }
        e.avisoEstoque = AvisoEstoqueNaoMovimentado(semEstoque, entradaOperacional, c.par.faturamentoOperacional);
    }

    // An entry in "Aberto" kept its titles when it was reopened, and passoTitulosAberto has
    // compared them with the due dates. It therefore gets no new titles, and a customer's return
    // is not settled a second time.
    if (n.status == nota_compra::Pendente) {
        if (c.natureza.devolucao) {
            etapa("devolucao");
            devolver(tr, c, ui, hora, e);
        }
        etapa("titulos");
        e.titulos = inserirTitulos(tr, c, hora);
    }

    etapa("pedidos");
    {
        // The order lines it bills, locked, take it only within the order:
        // another entry that closed meanwhile may have billed them.
        db::Query itens(tr, QStringLiteral("SELECT TRIM(NUMERO_PEDIDO) AS PEDIDO, COALESCE(SEQ_PEDIDO, NITEMPED) AS SEQ, "
                                           "SUM(COALESCE(QUANTIDADE, 0)) AS QUANTIDADE FROM IT_ENTRADA WHERE EMPRESA = "
                                           ":EMPRESA AND NUMERO = :NUMERO AND TRIM(NUMERO_PEDIDO) SIMILAR TO "
                                           "'[0-9]{1,9}' AND COALESCE(SEQ_PEDIDO, NITEMPED) > 0 GROUP BY 1, 2"));
        itens.setInt("EMPRESA", c.empresa);
        itens.setInt("NUMERO", n.numero);
        itens.open();
        // Items of this entry that bill the same order line are added up first: 60 and 50 are
        // tested together as 110, not each on its own. The query takes order numbers of at most
        // nine digits, so the conversion to int cannot overflow.
        QList<std::tuple<int, int, double>> linhas;
        for (itens.first(); !itens.eof(); itens.next())
            linhas.append({itens.field("PEDIDO").asString().toInt(), itens.field("SEQ").asInt(),
                           itens.field("QUANTIDADE").asDouble()});
        // The company's allowed excess over the ordered quantity, used in the same way for each
        // line.
        const double tolerancia = ParsisEmpresaAtual().PERC_QUANTIDADE_PEDIDO_COMPRA();
        for (const auto& [pedido, seq, quantidade] : linhas) {
            db::Query linha(tr, QStringLiteral("SELECT QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA FROM IT_PEDIDO_COMPRA "
                                               "WHERE EMPRESA = :EMPRESA AND NUMERO = :PEDIDO AND SEQ = :SEQ WITH LOCK"));
            linha.setInt("EMPRESA", c.empresa);
            linha.setInt("PEDIDO", pedido);
            linha.setInt("SEQ", seq);
            linha.open();
            // A line that no longer exists in the order is passed over. For the others, the
            // quantity ordered, the quantity already billed and this entry's quantity decide
            // together, and a refusal undoes the whole closing.
            if (!linha.isEmpty()
                && !pedidos_entrada::QuantidadeAFaturarAceita(linha.field(0).asDouble(), linha.field(1).asDouble(),
                                                               quantidade, tolerancia))
                throw ErroFechamento(QStringLiteral("O Item %1 do Pedido de Compra Nº %2 já foi faturado por outra Nota "
                                                    "Fiscal de Entrada. %3")
                                         .arg(seq)
                                         .arg(pedido)
                                         .arg(pedidos_entrada::MensagemQuantidadeAFaturar));
        }
    }

    etapa("status");
    {
        // The header's IPI base is replaced by the sum of the items, which no check has compared
        // with the typed one.
        double baseIpi = 0;
        for (const Item& i : c.itens)
            baseIpi += i.baseIpi;
        // Asks again for the status seen by the checks, so the entry is closed only from that
        // state and exactly one row must change.
        db::Query u(tr, QStringLiteral("UPDATE ENTRADA SET STATUS = :NOVO, BASE_IPI = :BASE_IPI WHERE EMPRESA = :EMPRESA "
                                       "AND NUMERO = :NUMERO AND STATUS = :STATUS"));
        u.setString("NOVO", nota_compra::Lancada);
        u.setDouble("BASE_IPI", os::roundMoney(baseIpi));
        u.setInt("EMPRESA", c.empresa);
        u.setInt("NUMERO", n.numero);
        u.setString("STATUS", n.status);
        if (u.execute() != 1)
            throw ErroFechamento(QStringLiteral("A Nota Fiscal de Entrada %1 foi alterada por outro usuário. "
                                                "Verifique...")
                                     .arg(n.numero));
    }

    etapa("nf_destinada");
    // The key may be stored with a mask, so only its digits are passed on. Entries of other types,
    // or without a key, are not registered.
    const QString chave = ExtrairDigitos(n.identificacaoXml);
    if (n.tipoNota == nota_compra::Compra && !chave.isEmpty())
        RegistrarNfDestinada(tr, QString(), n.cnpjCpfFornecedor, chave, n.nomeFornecedor,
                             n.emissao.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), n.total,
                             QStringLiteral("Autorizada"), QStringLiteral("Pendente"));
    return e;
}

// ---- reopening ----------------------------------------------------------------------

Reabertura Reabrir(db::Transaction& tr, int empresa, int numero, const Parametros& par, const Interacao& ui)
{
    // Returned as it is whenever the reopening is refused or declined, so an empty novoStatus
    // tells the caller that nothing was changed.
    Reabertura r;
    const auto lida = LerNotaCompra(tr, empresa, numero);
    if (!lida) {
        ui.avisar(QStringLiteral("Nota Fiscal de Compra não Informado ou Inexistente. Verifique..."));
        return r;
    }
    if (lida->status != nota_compra::Lancada) {
        ui.avisar(QStringLiteral("Nota Fiscal com Status \"%1\". Impossível Reabrir a Referida Nota Fiscal.")
                      .arg(lida->status));
        return r;
    }
    if (!ui.confirmar(QStringLiteral("Desejas Realmente Reabrir a Nota Fiscal de Compra ?")))
        return r;
    const OrigemTitulosNotaCompra origem{par.tipoDocumentoDespesas, par.numeroDocumentoDespesas};
    // Built with the same two switches as the titles themselves; otherwise the count could miss
    // this entry's payments.
    const int pagamentos = ConferirExclusaoNotaCompra(tr, *lida, origem).pagamentos;
    QString novo;
    // With payments the entry can only become "Aberto", which needs both the company switch and
    // the supervisor password. Without the switch the payments must be reversed first.
    if (pagamentos > 0) {
        if (!par.senhaAdministradorAlteracao) {
            ui.avisar(QStringLiteral("Nota fiscal com pagamentos efetuados. Os pagamentos devem ser estornados para que a "
                                     "nota possa ser reaberta."));
            return r;
        }
        ui.avisar(QStringLiteral("A Nota Fiscal selecionada encontra-se com o Status \"Lançada\".") + SenhaSupervisor);
        if (!ui.senha())
            return r;
        novo = nota_compra::Aberto;
    } else {
        // Nothing has been paid, so the titles can go and the next closing makes them anew from
        // the due dates.
        novo = nota_compra::Pendente;
    }
    // The status in the WHERE stops two users from reopening the same entry: the second one
    // changes no row and gets the error.
    db::Query u(tr, QStringLiteral("UPDATE ENTRADA SET STATUS = :NOVO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND "
                                   "STATUS = :STATUS"));
    u.setString("NOVO", novo);
    u.setInt("EMPRESA", empresa);
    u.setInt("NUMERO", numero);
    u.setString("STATUS", lida->status);
    if (u.execute() != 1)
        throw ErroFechamento(QStringLiteral("A Nota Fiscal de Entrada %1 foi alterada por outro usuário. Verifique...")
                                 .arg(numero));
    // The closing writes the goods off again: what it wrote off goes back
    // first, so one document is written off once.
    DevolverBaixasDocumento(tr, empresa, {operacao_mercadoria::VendaSaida}, lida->cnpjCpfFornecedor, lida->nota,
                            lida->serie);
    // For "Aberto" both the titles and the settlement of a customer's return stay, matching
    // Gravar, which repeats those stages only for "Pendente".
    if (novo == nota_compra::Pendente) {
        // Still unpaid under the titles' lock: a payment made since the count
        // keeps them, and the entry stays "Lançada".
        r.logs = ExcluirTitulosPagar(tr, TitulosNotaCompra(tr, *lida, origem), false, false, 0);
        // A customer's return settles again when it is closed again.
        r.logs << devolucao_compra::DesfazerBaixaDevolucao(tr, empresa, numero);
    }
    // Set last, after the steps that may throw, so a filled status means that the reopening ran to
    // its end; the commit is still the caller's.
    r.novoStatus = novo;
    return r;
}

} // namespace fechamento_compra
