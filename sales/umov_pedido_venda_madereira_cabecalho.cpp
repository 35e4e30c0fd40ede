/*
 * Decides whether an order may be deleted, removes its details, and applies the rules that run as
 * the customer, nature, representative, carrier, driver, final customer, delivery postcode or
 * purchase order number is entered. The field rules read register rows through trgeralPedido_,
 * made active beforehand, and most of them write to the order with definir and then call
 * recarregar. Order matters in aplicarCliente: the commission and the header ICMS rate are worked
 * out from columns that its earlier steps have written. clienteAplicado_ and naturezaAplicada_
 * remember what was last applied, while compradorItens_ holds the buyer the stored items were
 * taxed for. A nature change on a stored order ends in retributarItensAoSair, which may save the
 * header so that the items follow it.
 */
#include "sales/umov_pedido_venda_madereira.h"
#include "sales/tela_pedido_venda_comum.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "frames/usenha.h"
#include "parties/campos_parte.h"
#include "parties/pesquisa_transportadora.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/table_model.h"
#include "printing/uimprimir_dos_cliente.h"
#include "sales/pedido_venda.h"
#include "sales/umov_pedido_venda_instrucao_montagem.h"
#include "services/funcoes_negocio.h"
#include "services/globais.h"
#include "services/globais_vendas.h"
#include "taxes/leitura_icms.h"
#include "services/impressao_texto.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

// ---- Delete ---------------------------------------------------------------------------

bool Tfrmmov_pedido_venda_madereira::podeExcluir()
{
    // The second argument below is true unless the setting holds exactly "1", so an empty setting
    // counts as no permission to change an invoiced order.
    const QString permite = ParsisEmpresaAtual().texto(parsis::colunaPorNome(QStringLiteral("PERMITE_ALTERAR_PEDIDO_FATURADO")).value());
    const QString motivo = MotivoNaoExcluirPedido(texto("STATUS"), permite.trimmed() != QLatin1String("1"));
    // An empty reason means the order may go; any text is both the refusal and the message shown.
    if (motivo.isEmpty())
        return true;
    MensagemAtencao(motivo);
    FocarNaPagina(edtnumero);
    return false;
}

// Works in the transaction handed in and not in trgeralPedido_, so the lock and the detail
// deletions are committed or rolled back together with whatever else the caller does in it.
void Tfrmmov_pedido_venda_madereira::excluirDetalhes(db::Transaction& tr)
{
    // The header first, so that no station changes the order while it goes.
    const int numero = inteiro("NUMERO");
    TravarPedidoVenda(tr, EmpresaAtual, numero);
    ExcluirDetalhesPedidoVenda(tr, EmpresaAtual, numero, aoExcluirItem);
}

// ---- Customer and header rules ---------------------------------------------------------

void Tfrmmov_pedido_venda_madereira::aplicarCliente(int codigo)
{
    trgeralPedido_->ensureActive();
    // The customer is read through a lambda because it may be needed twice: now, and again after
    // the user has edited it in the register screen.
    const auto ler = [this, codigo] {
        auto q = std::make_unique<db::Query>(
            *trgeralPedido_,
            QStringLiteral("SELECT C.CADASTRO, C.NOME, C.INATIVO, C.BAIRRO, C.ESTADO, C.VENDEDOR, C.TRANSPORTADORA, "
                           "C.REDESPACHO, C.TIPO_REDESPACHO, C.MODALIDADE_FRETE, C.INSTRUCAO_COBRANCA, C.BANCO, C.NATUREZA, "
                           "C.INDICADOR_FORMA_PAGAMENTO, C.TABELA_PRECO_VENDA, C.CONSUMIDOR_FINAL, C.CONTATO, "
                           "C.ENQUADRAMENTO_TRIBUTARIO, C.OBSERVACAO, C.OBSERVACAO_VENDA, C.OBSERVACAO_PRODUCAO, "
                           "C.ENDERECO_ENTREGA, C.NUMERO_ENDERECO_ENTREGA, C.BAIRRO_ENTREGA, C.CEP_ENTREGA, "
                           "C.CIDADE_ENTREGA, C.ESTADO_ENTREGA, C.CNPJ_CPF_ENTREGA, C.BLOQUEAR_VENDA, "
                           "C.MOTIVO_BLOQUEAR_VENDA FROM CLIENTE C WHERE C.EMPRESA = :E AND C.CADASTRO = :C"));
        q->setInt(QStringLiteral("E"), EmpresaAtual);
        q->setInt(QStringLiteral("C"), codigo);
        q->open();
        return q;
    };
    auto c = ler();
    // t and v capture c by reference, so once c is replaced by a second ler() they read the new
    // row without being rebuilt.
    const auto t = [&c](const char* coluna) {
        const db::Field f = c->field(QString::fromLatin1(coluna));
        return f.asString().trimmed();
    };
    const auto v = [&c](const char* coluna) { return c->field(QString::fromLatin1(coluna)).value(); };
    // Takes the customer off the order together with the defaults it brings. The remarks are not
    // in the list and stay, and the commission becomes 0 instead of null.
    const auto limparCliente = [this] {
        for (const char* coluna :
             {"CLIENTE", "CONTATO", "VENDA_A_CONSUMIDOR_FINAL", "TRANSPORTADORA", "REDESPACHO", "TIPO_REDESPACHO",
              "MODALIDADE_FRETE", "INDICADOR_FORMA_PAGAMENTO", "BANCO", "INSTRUCAO_COBRANCA", "NATUREZA_OPERACAO",
              "TABELA_PRECO_VENDA", "REPRESENTANTE", "CNPJ_CPF_ENTREGA", "ENDERECO_ENTREGA", "NUMERO_ENDERECO_ENTREGA",
              "BAIRRO_ENTREGA", "CEP_ENTREGA", "CIDADE_ENTREGA", "ESTADO_ENTREGA"})
            definir(coluna, QVariant());
        definir("COMISSAO", 0.0);
    };
    // Anything but INATIVO "1" is refused, an empty flag included, but the message appears for "2"
    // alone. An unknown code or another flag value clears the customer without a word.
    if (codigo <= 0 || c->isEmpty() || t("INATIVO") != QLatin1String("1")) {
        if (!c->isEmpty() && t("INATIVO") == QLatin1String("2"))
            MensagemAtencao(QStringLiteral("O Cliente ") + t("NOME") + QStringLiteral("\r") +
                            QStringLiteral("Está configurado como Inativo. Verifique..."));
        // An empty code on an order that has no customer clears nothing, so passing through the
        // blank field does not wipe a carrier or nature already entered.
        if (codigo > 0 || inteiro("CLIENTE") != 0)
            limparCliente();
        clienteAplicado_ = 0;
        naturezaAplicada_.clear();
        recarregar();
        mostrarDadosCliente();
        return;
    }
    // Incomplete means that nature, carrier, freight mode and collection instruction are all
    // empty, or that the district is. A customer with a district and just a carrier passes; one
    // with all four but no district is still asked about.
    const bool incompleto = (t("NATUREZA").isEmpty() && t("TRANSPORTADORA").isEmpty() && t("MODALIDADE_FRETE").isEmpty() &&
                             t("INSTRUCAO_COBRANCA").isEmpty()) ||
                            t("BAIRRO").isEmpty();
    if (incompleto && Confirmar(QStringLiteral("O Cliente informado está com o cadastro incompleto. Deseja alterar o "
                                               "cadastro do mesmo ?"))) {
        ClienteAtual = codigo;
        {
            // The inner braces end this guard as soon as the register screen closes, before
            // TelaAtual is set back to the order screen.
            RestaurarTelaAtiva restaurar{windowTitle()};
            AbrirFormulario(QStringLiteral("Tfrmcad_cliente"), nullptr, true);
        }
        TelaAtual = CodigoTelaSistema(pedidovenda::telaPedido);
        // What the register stored is what the order takes.
        trgeralPedido_->commit();
        // A new transaction can see rows committed while the old one was open, which a snapshot
        // transaction would go on hiding from the second read.
        trgeralPedido_->ensureActive();
        c = ler();
        // The customer may have been deleted in the register. Nothing has been written to the
        // order by this method yet, so it can simply stop.
        if (c->isEmpty())
            return;
        edtordem_compra->setFocus(Qt::OtherFocusReason);
    }
    definir("CLIENTE", codigo);
    definir("CONTATO", v("CONTATO"));
    definir("VENDA_A_CONSUMIDOR_FINAL", v("CONSUMIDOR_FINAL"));
    // The four freight columns move as a block, decided by the carrier alone. A customer without a
    // carrier leaves all four as they are on the order, even if it has a freight mode of its own.
    if (!t("TRANSPORTADORA").isEmpty()) {
        for (const char* coluna : {"TRANSPORTADORA", "REDESPACHO", "TIPO_REDESPACHO", "MODALIDADE_FRETE"})
            definir(coluna, v(coluna));
    }
    // This and the next three defaults replace the order's value just when the customer has one;
    // an empty default keeps what is there.
    if (!t("INDICADOR_FORMA_PAGAMENTO").isEmpty())
        definir("INDICADOR_FORMA_PAGAMENTO", v("INDICADOR_FORMA_PAGAMENTO"));
    if (!t("BANCO").isEmpty())
        definir("BANCO", v("BANCO"));
    if (!t("INSTRUCAO_COBRANCA").isEmpty())
        definir("INSTRUCAO_COBRANCA", v("INSTRUCAO_COBRANCA"));
    if (!t("NATUREZA").isEmpty()) {
        definir("NATUREZA_OPERACAO", t("NATUREZA"));
        // Refreshes the export button alone. The rate that depends on the nature is worked out
        // near the end of the method, when the other columns are in place.
        naturezaMudou();
    }
    // Unlike the guarded defaults above, these three are copied even when empty, so the price list
    // and remarks of a former customer do not linger. Text already typed in the two remarks is
    // replaced too.
    definir("TABELA_PRECO_VENDA", v("TABELA_PRECO_VENDA"));
    definir("OBSERVACAO", v("OBSERVACAO_VENDA"));
    definir("OBSERVACAO_PRODUCAO", v("OBSERVACAO_PRODUCAO"));

    // The customer's representative, unless inactive.
    {
        db::Query r(*trgeralPedido_, QStringLiteral("SELECT CADASTRO, INATIVO FROM REPRESENTANTE_VENDA "
                                                   "WHERE EMPRESA = :E AND CADASTRO = :C"));
        r.setInt(QStringLiteral("E"), EmpresaAtual);
        // A customer without a representative looks up code 0, and the test for a code above 0
        // below turns that into no representative even if such a row exists.
        r.setInt(QStringLiteral("C"), c->field(QStringLiteral("VENDEDOR")).isNull()
                                          ? 0
                                          : c->field(QStringLiteral("VENDEDOR")).asInt());
        r.open();
        // Here an empty INATIVO counts as active and just "2" refuses, the reverse of the customer
        // check above, where an empty flag is refused.
        const bool ativo = !r.isEmpty() && r.field(0).asInt() > 0 &&
                           (r.field(1).isNull() || r.field(1).asString().trimmed() != QLatin1String("2"));
        definir("REPRESENTANTE", ativo ? r.field(0).value() : QVariant());
    }
    // Has to follow both the nature and the representative, since it reads the two from the
    // order's columns.
    AtualizarComissaoPedido();

    // The street decides for the whole delivery address. Without it all seven columns are cleared,
    // so the order never mixes parts of the former customer's address with parts of this one's.
    const bool semEntrega = t("ENDERECO_ENTREGA").isEmpty();
    for (const char* coluna : {"CNPJ_CPF_ENTREGA", "ENDERECO_ENTREGA", "NUMERO_ENDERECO_ENTREGA", "BAIRRO_ENTREGA",
                               "CEP_ENTREGA", "CIDADE_ENTREGA", "ESTADO_ENTREGA"})
        definir(coluna, semEntrega ? QVariant() : v(coluna));
    clienteAplicado_ = codigo;
    naturezaAplicada_ = texto("NATUREZA_OPERACAO");
    recarregar();
    mostrarDadosCliente();

    if (ParametroAtivo(QStringLiteral("MOSTRA_OBS_CLIENTE_VENDA")) && !t("OBSERVACAO").isEmpty())
        MensagemAtencao(t("OBSERVACAO"));
    // The rate of the product under the item grid's cursor.
    const QString diferenciada =
        aliquotaDiferenciadaItem(dbpedido_venda->currentIndex().isValid() ? dbpedido_venda->currentIndex().row() : 0);
    // Runs after the customer, the final-consumer flag and the nature are on the order, because
    // the rate is looked up from all three. The second recarregar follows because the rate was
    // written after the first.
    atualizarAliquotaCabecalho(diferenciada, false);
    recarregar();
    // The customer is already applied when this is told, and this method does not take it off
    // again.
    if (t("BLOQUEAR_VENDA") == QLatin1String("2"))
        MensagemAtencao(QStringLiteral("Cliente Bloqueado. Motivo: \r\r") + t("MOTIVO_BLOQUEAR_VENDA"));
    if (ParametroAtivo(QStringLiteral("CONSULTAR_HISTORICO_CLIENTE"))) {
        // The flag is raised just for the history screen opened from here and lowered right after
        // it, so that a later opening by hand does not find it set.
        HistoricoClienteAutomatico = true;
        ClienteAtual = codigo;
        {
            RestaurarTelaAtiva restaurar{windowTitle()};
            AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
        }
        HistoricoClienteAutomatico = false;
    }
    // Set on both paths, with or without the history screen, so the global names this customer
    // even if a screen opened above has changed it.
    ClienteAtual = codigo;
}

QString Tfrmmov_pedido_venda_madereira::compradorNaTela() const
{
    // Builds a key meant for comparison with compradorItens_. Customer 120, flag 2 and nature 5102
    // give "120|2|5102"; the separator keeps customer 12 with flag 1 apart from customer 1 with
    // flag 21.
    return QStringList{QString::number(inteiro("CLIENTE")), texto("VENDA_A_CONSUMIDOR_FINAL"),
                       texto("NATUREZA_OPERACAO")}
        .join(QLatin1Char('|'));
}

void Tfrmmov_pedido_venda_madereira::retributarItensAoSair()
{
    // Nothing to retax on a new order, while the customer or nature is missing, or when the buyer
    // is the one the items were taxed for. The last test also keeps an unchanged field from
    // causing a save.
    if (!query1->isActive() || query1->state() == db::DatasetState::Insert || inteiro("CLIENTE") <= 0 ||
        texto("NATUREZA_OPERACAO").isEmpty() || compradorNaTela() == compradorItens_)
        return;
    {
        trquery1->ensureActive();
        // Asks just whether one item exists. An order without items needs no retaxing, so its
        // header is not saved merely because a field was left.
        db::Query q(*trquery1, QStringLiteral("SELECT FIRST 1 1 FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("N"), inteiro("NUMERO"));
        q.open();
        if (q.isEmpty())
            return;
    }
    // The items are stored rows taxed against the stored header: the header
    // is stored as the way into the item grid stores it, and that save takes
    // every item to the new customer or nature. Refused (told), the items
    // keep their figures until the order is stored.
    if (gravarPedido(OrigemGravacaoPedido::Grade))
        relerCabecalhoAposItem();
}

// Returns true when the customer may stay: none typed, within the limit, or released by password.
// On false the customer has been removed from the order and the focus is back on its field.
bool Tfrmmov_pedido_venda_madereira::verificarLimiteCliente()
{
    // Blank or non-numeric text becomes 0 and passes without a check, while "57" is read as "057",
    // which is 57.
    const int cliente = (QStringLiteral("0") + edtcliente->codeEdit()->text().trimmed()).toInt();
    if (cliente <= 0)
        return true;
    const QString mensagem = VerificarLimiteCredito(cliente, valor("TOTAL"));
    if (mensagem.isEmpty())
        return true;
    MensagemAtencao(mensagem);
    // Withdrawn before the password is asked, so an earlier release cannot stand in for one that
    // is refused now.
    SenhaLiberada = false;
    if (SolicitarSenhaPrevencao()) {
        SenhaLiberada = true;
        // The release is kept as a pair of customer and total, because it was given for this
        // amount and not for the customer in general.
        limiteConferido_ = {cliente, valor("TOTAL")};
        return true;
    }
    definir("CLIENTE", QVariant());
    clienteAplicado_ = 0;
    recarregar();
    edtcliente->codeEdit()->setFocus(Qt::OtherFocusReason);
    return false;
}

void Tfrmmov_pedido_venda_madereira::atualizarAliquotaCabecalho(const QString& usaAliquotaDiferenciada,
                                                                bool semIcmsZera)
{
    const QString natureza = texto("NATUREZA_OPERACAO");
    // A missing or unknown nature counts as one without ICMS; with a known nature, either of its
    // two flags is enough.
    bool comIcms = false;
    if (!natureza.isEmpty()) {
        trgeralPedido_->ensureActive();
        db::Query n(*trgeralPedido_, QStringLiteral("SELECT INCIDE_ICMS, CREDITO_DEBITO_ICMS FROM NATUREZA_OPERACAO "
                                                   "WHERE EMPRESA = :E AND CADASTRO = :N"));
        n.setInt(QStringLiteral("E"), EmpresaAtual);
        n.setString(QStringLiteral("N"), natureza);
        n.open();
        comIcms = !n.isEmpty() && (pedidovenda::sim(n.field(0).asString()) || pedidovenda::sim(n.field(1).asString()));
    }
    const int cliente = inteiro("CLIENTE");
    // The lookup goes in as a lambda, so AliquotaIcmsCabecalho can settle the rate without running
    // it. When it returns no value, the rate already on the order stays.
    const std::optional<double> aliquota =
        AliquotaIcmsCabecalho(comIcms, semIcmsZera, VerificarSimplesNacional(), cliente > 0, [&] {
            return BuscarAliquotaIcms(cliente, texto("VENDA_A_CONSUMIDOR_FINAL"), natureza, usaAliquotaDiferenciada, 0);
        });
    if (aliquota)
        definir("ALIQUOTA_ICMS", *aliquota);
}

bool Tfrmmov_pedido_venda_madereira::ValidarNaturezaCliente(const QString& natureza)
{
    trgeralPedido_->ensureActive();
    db::Query n(*trgeralPedido_, QStringLiteral("SELECT CADASTRO FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :N"));
    n.setInt(QStringLiteral("E"), EmpresaAtual);
    n.setString(QStringLiteral("N"), natureza.trimmed().toUpper());
    n.open();
    db::Query c(*trgeralPedido_, QStringLiteral("SELECT NOME, ESTADO, ESTADO_ENTREGA FROM CLIENTE "
                                               "WHERE EMPRESA = :E AND CADASTRO = :C"));
    c.setInt(QStringLiteral("E"), EmpresaAtual);
    c.setInt(QStringLiteral("C"), inteiro("CLIENTE"));
    c.open();
    // With the nature or the customer not found there is nothing to compare, and the answer is
    // true. It therefore does not prove that the nature exists; aplicarNatureza tests that for
    // itself.
    if (n.isEmpty() || c.isEmpty())
        return true;
    // The nature is judged against the customer's own state, its delivery state and the company's
    // state; an empty message means that it fits.
    const QString mensagem = MensagemNaturezaCliente(
        natureza.trimmed().toUpper(), c.field(0).asString().trimmed(), c.field(1).asString().trimmed(),
        c.field(2).asString().trimmed(),
        ParsisEmpresaAtual().texto(parsis::Coluna::ESTADO).trimmed());
    if (mensagem.isEmpty())
        return true;
    MensagemAtencao(mensagem);
    return false;
}

void Tfrmmov_pedido_venda_madereira::aplicarNatureza(const QString& digitado)
{
    // Codes are looked up and stored trimmed and in upper case, so " 51a " becomes "51A".
    const QString codigo = digitado.trimmed().toUpper();
    trgeralPedido_->ensureActive();
    db::Query n(*trgeralPedido_, QStringLiteral("SELECT CADASTRO, GERA_COMISSAO FROM NATUREZA_OPERACAO "
                                               "WHERE EMPRESA = :E AND CADASTRO = :N"));
    n.setInt(QStringLiteral("E"), EmpresaAtual);
    n.setString(QStringLiteral("N"), codigo);
    n.open();
    // The order of the tests matters: a blank or unknown code is cleared silently, and
    // ValidarNaturezaCliente, which shows its own message, runs just for a nature that exists.
    if (codigo.isEmpty() || n.isEmpty() || !ValidarNaturezaCliente(codigo)) {
        definir("NATUREZA_OPERACAO", QVariant());
    } else {
        definir("NATUREZA_OPERACAO", codigo);
        // GERA_COMISSAO "1" sets the commission to zero. Any other value leaves the commission as
        // it is; it is not worked out again from the representative here.
        if (n.field(1).asString().trimmed() == QLatin1String("1"))
            definir("COMISSAO", 0.0);
    }
    // Read back from the order instead of taken from codigo, so a refused nature is remembered as
    // empty.
    naturezaAplicada_ = texto("NATUREZA_OPERACAO");
    atualizarAliquotaCabecalho(QStringLiteral("0"), true);
    recarregar();
    naturezaMudou();
    // Comes last because it may save the header, which by now holds the new nature and rate. After
    // a refused nature the column is empty and the call returns at once.
    retributarItensAoSair();
}

void Tfrmmov_pedido_venda_madereira::naturezaMudou()
{
    // The export document belongs to export natures only.
    bool exportacao = false;
    // With no active record the nature is taken as empty, which leads to a hidden button instead
    // of a field read on a closed query.
    const QString natureza = query1->isActive() ? texto("NATUREZA_OPERACAO") : QString();
    if (!natureza.isEmpty()) {
        trgeralPedido_->ensureActive();
        db::Query n(*trgeralPedido_, QStringLiteral("SELECT NOTA_FISCAL_EXPORTACAO FROM NATUREZA_OPERACAO "
                                                   "WHERE EMPRESA = :E AND CADASTRO = :N"));
        n.setInt(QStringLiteral("E"), EmpresaAtual);
        n.setString(QStringLiteral("N"), natureza);
        n.open();
        exportacao = !n.isEmpty() && pedidovenda::sim(n.field(0).asString());
    }
    // Reached on every path, so clearing the nature or typing an unknown one hides a button shown
    // earlier.
    btndocumento_exportacao->setVisible(exportacao);
}

void Tfrmmov_pedido_venda_madereira::aplicarRepresentante()
{
    AtualizarComissaoPedido();
    // Moves just the representative of ultimo_ to the new one, ahead of any save; its other values
    // stay as they were.
    ultimo_.representante = inteiro("REPRESENTANTE");
    recarregar();
}

void Tfrmmov_pedido_venda_madereira::AtualizarComissaoPedido()
{
    trgeralPedido_->ensureActive();
    db::Query r(*trgeralPedido_, QStringLiteral("SELECT COMISSAO FROM REPRESENTANTE_VENDA WHERE EMPRESA = :E AND CADASTRO = :C"));
    r.setInt(QStringLiteral("E"), EmpresaAtual);
    r.setInt(QStringLiteral("C"), inteiro("REPRESENTANTE"));
    r.open();
    // Stays without a value when the representative is not found, which keeps that case apart from
    // a representative whose commission is 0.
    std::optional<double> comissao;
    if (!r.isEmpty())
        comissao = r.field(0).asDouble();
    db::Query n(*trgeralPedido_, QStringLiteral("SELECT GERA_COMISSAO FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :N"));
    n.setInt(QStringLiteral("E"), EmpresaAtual);
    n.setString(QStringLiteral("N"), texto("NATUREZA_OPERACAO"));
    n.open();
    // Whether the nature exists is passed separately from its flag, since an empty flag alone
    // could mean either a missing nature or one with nothing filled in.
    definir("COMISSAO", ComissaoPedidoRepresentante(comissao, !n.isEmpty(),
                                                    n.isEmpty() ? QString() : n.field(0).asString().trimmed()));
}

bool Tfrmmov_pedido_venda_madereira::ValidarComissaoRepresentante(const QString& natureza, double comissao)
{
    trgeralPedido_->ensureActive();
    // The representative comes from the order's column, but the nature is the one handed in, which
    // need not be the one on the order. Either may be missing, and is then passed on without a
    // value.
    std::optional<RepresentanteComissao> representante;
    db::Query r(*trgeralPedido_, QStringLiteral("SELECT CADASTRO, NOME, COMISSAO FROM REPRESENTANTE_VENDA "
                                               "WHERE EMPRESA = :E AND CADASTRO = :C"));
    r.setInt(QStringLiteral("E"), EmpresaAtual);
    r.setInt(QStringLiteral("C"), inteiro("REPRESENTANTE"));
    r.open();
    if (!r.isEmpty())
        representante = RepresentanteComissao{r.field(0).asInt(), r.field(1).asString().trimmed(),
                                              r.field(2).asDouble()};
    std::optional<NaturezaComissao> nat;
    db::Query n(*trgeralPedido_, QStringLiteral("SELECT CADASTRO, DESCRICAO, GERA_COMISSAO FROM NATUREZA_OPERACAO "
                                               "WHERE EMPRESA = :E AND CADASTRO = :N"));
    n.setInt(QStringLiteral("E"), EmpresaAtual);
    n.setString(QStringLiteral("N"), natureza.trimmed());
    n.open();
    if (!n.isEmpty())
        nat = NaturezaComissao{n.field(0).asString().trimmed(), n.field(1).asString().trimmed(),
                               n.field(2).asString().trimmed()};
    // The leading :: picks the free function that holds the rule; without it the name would find
    // this method itself.
    const DecisaoComissao d = ::ValidarComissaoRepresentante(representante, nat, comissao);
    switch (d.tipo) {
    case DecisaoComissao::Tipo::Aceita:
        return true;
    case DecisaoComissao::Tipo::Recusada:
        MensagemAtencao(d.mensagem);
        return false;
    case DecisaoComissao::Tipo::Perguntar:
        // Answering yes abandons the operation: the exception leaves the caller too, which gets
        // neither true nor false. Answering no keeps the typed commission.
        if (Confirmar(d.mensagem))
            throw ui::SilentAbort();
        return true;
    }
    return true;
}

void Tfrmmov_pedido_venda_madereira::aplicarTransportadoraDigitada()
{
    // The exchange below compares with the carrier held when the field was entered and stores the
    // new one in the same step. Going from 3 to 7 makes outra true; a second call with 7 finds it
    // false, and the driver is kept.
    const int transportadora = inteiro("TRANSPORTADORA");
    // Another carrier: the driver's number named the former carrier's
    // driver, and a plate of another carrier's vehicle is not this one's.
    const bool outra = transportadora != std::exchange(transportadoraAoEntrar_, transportadora);
    if (outra && !query1->field(QStringLiteral("MOTORISTA")).isNull()) {
        definir("MOTORISTA", QVariant());
        edtmotorista->setDescriptionText(QString());
    }
    // Without a carrier the plate and its internal code have no owner, so they go as well, and no
    // vehicle is looked up.
    if (transportadora <= 0) {
        for (const char* coluna : {"TRANSPORTADORA", "TRANSPORTADORA_PLACA", "TRANSP_CODIGO_INTERNO_PLACA"})
            if (!query1->field(QString::fromLatin1(coluna)).isNull())
                definir(coluna, QVariant());
        recarregar();
        return;
    }
    trgeralPedido_->ensureActive();
    // The plate is checked just when the carrier changed, and it survives if the new carrier also
    // has a vehicle with it.
    if (outra && !texto("TRANSPORTADORA_PLACA").isEmpty()) {
        db::Query v(*trgeralPedido_, QStringLiteral("SELECT FIRST 1 1 FROM IT_TRANSPORTADORA_VEICULO "
                                                   "WHERE EMPRESA = :E AND CADASTRO = :C AND PLACA = :P"));
        v.setInt(QStringLiteral("E"), EmpresaAtual);
        v.setInt(QStringLiteral("C"), transportadora);
        v.setString(QStringLiteral("P"), texto("TRANSPORTADORA_PLACA"));
        v.open();
        if (v.isEmpty()) {
            definir("TRANSPORTADORA_PLACA", QVariant());
            definir("TRANSP_CODIGO_INTERNO_PLACA", QVariant());
        }
    }
    // The search takes the lowest internal code from the stored one upwards, or from 1 when none
    // is stored. With 4 stored and vehicles 2, 6 and 9, it finds 6.
    const int desde = inteiro("TRANSP_CODIGO_INTERNO_PLACA") > 0 ? inteiro("TRANSP_CODIGO_INTERNO_PLACA") : 1;
    db::Query q(*trgeralPedido_, QStringLiteral("SELECT FIRST 1 PLACA FROM IT_TRANSPORTADORA_VEICULO "
                                               "WHERE EMPRESA = :E AND CADASTRO = :C AND CODIGO_INTERNO BETWEEN :D AND 999999 "
                                               "ORDER BY CODIGO_INTERNO"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), transportadora);
    q.setInt(QStringLiteral("D"), desde);
    q.open();
    const QString placa = q.isEmpty() ? QString() : q.field(0).asString().trimmed();
    // The internal code is dropped when the vehicle found does not carry the order's plate, for
    // example because code 4 is gone and 6 answered instead. The plate itself is kept; a carrier
    // without vehicles gives an empty plate, which differs from a typed one.
    const bool outraPlaca =
        placa != texto("TRANSPORTADORA_PLACA") && !query1->field(QStringLiteral("TRANSP_CODIGO_INTERNO_PLACA")).isNull();
    if (outraPlaca)
        definir("TRANSP_CODIGO_INTERNO_PLACA", QVariant());
    if (outra || outraPlaca)
        recarregar();
}

void Tfrmmov_pedido_venda_madereira::aplicarMotorista(int transportadora, int seq)
{
    trgeralPedido_->ensureActive();
    db::Query q(*trgeralPedido_, QStringLiteral("SELECT NOME FROM IT_TRANSPORTADORA_MOTORISTA "
                                               "WHERE EMPRESA = :E AND CADASTRO = :C AND SEQ = :S"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), transportadora);
    q.setInt(QStringLiteral("S"), seq);
    q.open();
    // The number counts only within its carrier, so a driver not found there is removed together
    // with the name beside the field.
    if (q.isEmpty()) {
        definir("MOTORISTA", QVariant());
        edtmotorista->setDescriptionText(QString());
    } else {
        definir("MOTORISTA", seq);
        // A driver picked from another carrier brings that carrier onto the order, as the number
        // alone would name someone else.
        if (transportadora != inteiro("TRANSPORTADORA"))
            definir("TRANSPORTADORA", transportadora);
        edtmotorista->setDescriptionText(q.field(0).asString().trimmed());
    }
    // The name is set by hand and is not written to an order column here, so it is held across the
    // reload and put back.
    const QString nome = edtmotorista->descriptionText();
    recarregar();
    edtmotorista->setDescriptionText(nome);
}

void Tfrmmov_pedido_venda_madereira::aplicarClienteFinal()
{
    const int cliente = inteiro("CLIENTE_FINAL");
    // No final customer is a valid state, so the column is left alone without a lookup.
    if (cliente <= 0)
        return;
    trgeralPedido_->ensureActive();
    db::Query q(*trgeralPedido_, QStringLiteral("SELECT INATIVO FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), cliente);
    q.open();
    // An inactive final customer is refused without a word.
    if (q.isEmpty() || q.field(0).asString().trimmed() != QLatin1String("1")) {
        definir("CLIENTE_FINAL", QVariant());
        recarregar();
    }
}

void Tfrmmov_pedido_venda_madereira::aplicarCepEntrega(const QString& cep, bool escolhido)
{
    trgeralPedido_->ensureActive();
    // Unlike the other registers read here, this one is searched without the company.
    db::Query q(*trgeralPedido_, QStringLiteral("SELECT CADASTRO, CIDADE, ESTADO FROM CEP WHERE CADASTRO = :C"));
    q.setString(QStringLiteral("C"), cep.trimmed());
    q.open();
    // A chosen postcode that is not found leaves the address untouched, whereas a typed one goes
    // on and has its postcode, city and state cleared.
    if (q.isEmpty() && escolhido)
        return;
    if (q.isEmpty() && texto("CEP_ENTREGA").isEmpty() && texto("CIDADE_ENTREGA").isEmpty())
        return;
    // Postcode, city and state change together, so they always come from one row or are all empty.
    // Street, number and district are not touched.
    definir("CEP_ENTREGA", q.isEmpty() ? QVariant() : q.field(0).value());
    definir("CIDADE_ENTREGA", q.isEmpty() ? QVariant() : q.field(1).value());
    definir("ESTADO_ENTREGA", q.isEmpty() ? QVariant() : q.field(2).value());
    recarregar();
}

void Tfrmmov_pedido_venda_madereira::verificarOrdemCompra()
{
    // The flag is lowered before the search, so the warning appears once for a number typed and
    // not each time the field is left.
    if (!ordemCompraDigitada_)
        return;
    ordemCompraDigitada_ = false;
    const QString numero = edtordem_compra->text().trimmed();
    if (numero.isEmpty())
        return;
    trgeralPedido_->ensureActive();
    // Lists at most the ten latest orders with this number. The outer joins keep an order in the
    // list even if its customer or representative is no longer registered.
    db::Query q(*trgeralPedido_,
                QStringLiteral("SELECT FIRST 10 P.NUMERO, P.CLIENTE, C.NOME, P.REPRESENTANTE, R.NOME FROM PEDIDO_VENDA P "
                               "LEFT JOIN CLIENTE C ON C.EMPRESA = P.EMPRESA AND C.CADASTRO = P.CLIENTE "
                               "LEFT JOIN REPRESENTANTE_VENDA R ON R.EMPRESA = P.EMPRESA AND R.CADASTRO = P.REPRESENTANTE "
                               "WHERE P.EMPRESA = :E AND P.NUMERO_PEDIDO = :N ORDER BY P.EMISSAO DESC"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setString(QStringLiteral("N"), numero);
    q.open();
    if (q.isEmpty())
        return;
    QString lista = QStringLiteral("Esta Ordem de Compra já se encontra Lançada nos seguintes Pedidos de Venda:\r");
    for (q.first(); !q.eof(); q.next())
        lista += QStringLiteral("Nº Pedido: ") + q.field(0).asString() + QStringLiteral("    Cliente: ") +
                 q.field(1).asString() + QStringLiteral(" - ") + q.field(2).asString().trimmed() +
                 QStringLiteral("    Representante: ") + q.field(3).asString() + QStringLiteral(" - ") +
                 q.field(4).asString().trimmed() + QStringLiteral("\r");
    // This is a notice: the number stays on the order and nothing is refused.
    MensagemAtencao(lista);
}

QString Tfrmmov_pedido_venda_madereira::aliquotaDiferenciadaItem(int linha)
{
    if (!qrit_pedido_venda->isActive() || qrit_pedido_venda->isEmpty())
        return QStringLiteral("0");
    // Walks the item grid's own query from the top: row 2 takes two steps and lands on the third
    // item. The query is left there, so code that runs afterwards must not expect it on its former
    // row.
    qrit_pedido_venda->first();
    for (int i = 0; i < linha && !qrit_pedido_venda->eof(); ++i)
        qrit_pedido_venda->next();
    trgeralPedido_->ensureActive();
    db::Query p(*trgeralPedido_, QStringLiteral("SELECT USA_ALIQUOTA_DIFERENCIADA FROM PRODUTO "
                                               "WHERE EMPRESA = :E AND CADASTRO = :P"));
    p.setInt(QStringLiteral("E"), EmpresaAtual);
    p.setInt(QStringLiteral("P"), qrit_pedido_venda->field(QStringLiteral("PRODUTO")).asInt());
    p.open();
    // A missing product or an empty flag gives "0", the same answer as an order without items.
    return p.isEmpty() || p.field(0).isNull() ? QStringLiteral("0") : p.field(0).asString();
}
