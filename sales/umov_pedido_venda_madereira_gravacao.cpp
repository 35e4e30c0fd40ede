#include "sales/umov_pedido_venda_madereira.h"
#include "sales/tela_pedido_venda_comum.h"

#include "frames/formularios.h"
#include "sales/acoes_pedido_venda.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "frames/usenha.h"
#include "parties/campos_parte.h"
#include "parties/pesquisa_transportadora.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/table_model.h"
#include "printing/uimprimir_dos_cliente.h"
#include "sales/importacao_orcamento.h"
#include "sales/pedido_venda.h"
#include "sales/umov_pedido_venda_instrucao_montagem.h"
#include "services/repeticao.h"
#include "services/trabalho_parcial.h"
#include "services/funcoes_negocio.h"
#include "services/globais.h"
#include "services/globais_vendas.h"
#include "taxes/leitura_icms.h"
#include "taxes/rateio_cabecalho.h"
#include "services/impressao_texto.h"
#include "services/mensagem_programas.h"
#include "services/erros.h"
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
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

// ---- Save ------------------------------------------------------------------------------

bool Tfrmmov_pedido_venda_madereira::gravarPedido(OrigemGravacaoPedido origem)
{
    origem_ = origem;
    origemExplicita_ = true;
    gravou_ = false;
    const auto conexao = connect(this, &TfrmCadastroBase::registroGravado, this, [this] { gravou_ = true; });
    try {
        gravar(origem == OrigemGravacaoPedido::Botao ? ui::Trigger::Button : ui::Trigger::Program);
    } catch (...) {
        disconnect(conexao);
        origemExplicita_ = false;
        throw;
    }
    disconnect(conexao);
    origemExplicita_ = false;
    if (gravou_ && origem != OrigemGravacaoPedido::Botao)
        ModoCadastro = 0;
    return gravou_;
}

bool Tfrmmov_pedido_venda_madereira::exigirTextoPedido(const QString& coluna, const QString& rotulo, QWidget* foco)
{
    const db::Field f = query1->field(coluna);
    if (!CampoTextoObrigatorio(f.asString(), rotulo))
        return true;
    FocarNaPagina(foco);
    return false;
}

bool Tfrmmov_pedido_venda_madereira::confirmarSeBotao(const QString& pergunta, QWidget* foco)
{
    // true: the save goes on.
    if (!Confirmar(pergunta))
        return true;
    FocarNaPagina(foco);
    return false;
}

bool Tfrmmov_pedido_venda_madereira::verificarCampos()
{
    if (!origemExplicita_) {
        const ui::Trigger t = origemGravacao();
        origem_ = t == ui::Trigger::Button || t == ui::Trigger::Key ? OrigemGravacaoPedido::Botao
                                                                    : OrigemGravacaoPedido::Grade;
    }
    const bool botao = origem_ != OrigemGravacaoPedido::Grade;
    dsquery->storeAll();
    const Parsis& p = ParsisEmpresaAtual();
    if (const QString recusa = MotivoNaoAlterarPedido(texto("STATUS"), p.PERMITE_ALTERAR_PEDIDO_FATURADO(),
                                                      p.PERMITE_ALTERAR_PEDIDO_PROGRAM());
        !recusa.isEmpty()) {
        MensagemAtencao(recusa);
        {
            ui::LoadingGuard guarda(*dsquery);
            if (query1->isEditing())
                query1->cancel();
        }
        carregar(inteiro("NUMERO") > 0 ? QVariant(inteiro("NUMERO")) : QVariant(codigoDigitado()));
        FocarNaPagina(edtnumero);
        return false;
    }
    if (p.ativo(QStringLiteral("USA_NUMERO_PEDIDO_ORDEM_COMPRA")) &&
        !exigirTextoPedido(QStringLiteral("NUMERO_PEDIDO"), QStringLiteral("Ordem de Compra"), edtordem_compra))
        return false;
    if (OrcamentoParaPedido == 0) {
        if (!exigirTextoPedido(QStringLiteral("CLIENTE"), QStringLiteral("Cliente do Pedido"), edtcliente->codeEdit()))
            return false;
        if (query1->field(QStringLiteral("EMISSAO")).isNull()) {
            MensagemAtencao(QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."));
            FocarNaPagina(edtdata_emissao);
            return false;
        }
        if (!exigirTextoPedido(QStringLiteral("REPRESENTANTE"), QStringLiteral("Representante do Pedido"),
                               edtrepresentante->codeEdit()))
            return false;
        if (!exigirTextoPedido(QStringLiteral("NATUREZA_OPERACAO"), QStringLiteral("Natureza de Operação"),
                               edtnatureza->codeEdit()))
            return false;
        if (!ValidarNaturezaCliente(texto("NATUREZA_OPERACAO"))) {
            FocarNaPagina(edtnatureza->codeEdit());
            return false;
        }
        const QString descontoInvalido = ValidarPercentualDesconto(valor("PERCENTUAL_DESCONTO"));
        if (!descontoInvalido.isEmpty()) {
            MensagemAtencao(descontoInvalido);
            FocarNaPagina(edtpercentual_desconto);
            return false;
        }
        if (botao && !verificarCamposBotao())
            return false;
    }
    return true;
}

bool Tfrmmov_pedido_venda_madereira::verificarCamposBotao()
{
    const Parsis& p = ParsisEmpresaAtual();
    trgeralPedido_->ensureActive();
    db::Query n(*trgeralPedido_, QStringLiteral("SELECT GERA_COMISSAO, GERA_DUPLICATA FROM NATUREZA_OPERACAO "
                                               "WHERE EMPRESA = :E AND CADASTRO = :N"));
    n.setInt(QStringLiteral("E"), EmpresaAtual);
    n.setString(QStringLiteral("N"), texto("NATUREZA_OPERACAO"));
    n.open();
    const bool geraComissao = !n.isEmpty() && pedidovenda::sim(n.field(0).asString());
    const bool geraDuplicata = !n.isEmpty() && pedidovenda::sim(n.field(1).asString());
    const bool vencimentos = p.ativo(QStringLiteral("USA_VENCIMENTO_PEDIDO_VENDA"));
    const bool aPrazo = query1->field(QStringLiteral("INDICADOR_FORMA_PAGAMENTO")).isNull() ||
                        inteiro("INDICADOR_FORMA_PAGAMENTO") != 2;
    if (geraComissao && valor("COMISSAO") == 0 &&
        !confirmarSeBotao(QStringLiteral("O sistema detectou que este tipo de venda gera comissão, e a mesma esta "
                                         "zerada.\rDesejas informar o percentual da comissão?"),
                          edtcomissao))
        return false;
    if (geraDuplicata && aPrazo && !vencimentos && CampoValorObrigatorio(QStringLiteral("Dia de Vencimento do Pedido"),
                                                                         valor("DIAS_01"))) {
        FocarNaPagina(edtdias.first());
        return false;
    }
    if (geraDuplicata && aPrazo &&
        !exigirTextoPedido(QStringLiteral("INSTRUCAO_COBRANCA"), QStringLiteral("Instrução de Cobrança"),
                           vencimentos ? edtinstrucao_vencimentos->codeEdit() : edtinstrucao_cobranca->codeEdit()))
        return false;
    if (p.ativo(QStringLiteral("TRANSPORTADORA_OBRIGATORIO_PV")) &&
        !exigirTextoPedido(QStringLiteral("TRANSPORTADORA"), QStringLiteral("Transportadora do Pedido"),
                           edttransportadora->codeEdit()))
        return false;
    if (!exigirTextoPedido(QStringLiteral("MODALIDADE_FRETE"), QStringLiteral("Modalidade do Frete"),
                           edtmodalidade_frete->codeEdit()))
        return false;
    if (!p.ativo(QStringLiteral("GERA_PRODUCAO_PEDIDO_VENDA")) && texto("NUMERO_PEDIDO").isEmpty() &&
        !Confirmar(QStringLiteral("Número da Ordem de Compra não Informado. Deseja realmente gravar o Pedido de Venda?"))) {
        FocarNaPagina(edtordem_compra);
        return false;
    }
    // Items of a commission-bearing nature without commission.
    {
        db::Query i(*trquery1, QStringLiteral("SELECT I.PRODUTO, I.DESCRICAO_PRODUTO FROM IT_PEDIDO_VENDA I "
                                              "JOIN NATUREZA_OPERACAO N ON N.EMPRESA = I.EMPRESA AND "
                                              "N.CADASTRO = I.NATUREZA_OPERACAO WHERE I.EMPRESA = :E AND I.NUMERO = :N "
                                              "AND N.GERA_COMISSAO = '2' AND COALESCE(I.COMISSAO, 0) = 0 ORDER BY I.SEQ"));
        i.setInt(QStringLiteral("E"), EmpresaAtual);
        i.setInt(QStringLiteral("N"), query1->state() == db::DatasetState::Insert ? 0 : inteiro("NUMERO"));
        i.open();
        QString lista;
        for (i.first(); !i.eof(); i.next())
            lista += i.field(0).asString() + QStringLiteral(" - ") + i.field(1).asString().trimmed() + QStringLiteral("\r");
        if (!lista.isEmpty() &&
            Confirmar(QStringLiteral("O sistema detectou que os seguintes produtos geram comissão mas a mesma está "
                                     "zerada: \r\r") +
                      lista + QStringLiteral("\r") + QStringLiteral("Deseja informar o percentual da comissão?"))) {
            // Once this save has ended: the items are reached as entering
            // their grid reaches them, with the header stored as typed.
            QTimer::singleShot(0, this, [this] { irParaItensComissao(); });
            return false;
        }
    }
    if ((valor("PESO_BRUTO") > 0 || valor("PESO_LIQUIDO") > 0) && valor("VOLUME") == 0 &&
        !confirmarSeBotao(QStringLiteral("Para informar o peso bruto e o peso líquido, é necessário informar o volume. "
                                         "Deseja informar agora?"),
                          edtvolume))
        return false;
    return conferirLimiteCredito(inteiro("CLIENTE"), valor("TOTAL"));
}

LimiteCreditoPedido Tfrmmov_pedido_venda_madereira::limiteNaoCoberto()
{
    return [this](int cliente, double total) -> QString {
        if (SenhaLiberada || cliente <= 0)
            return {};
        if (cliente == limiteConferido_.cliente &&
            os::roundHalfAway(total, 2) <= os::roundHalfAway(limiteConferido_.total, 2))
            return {};
        const QString limite = VerificarLimiteCredito(cliente, total);
        if (!limite.isEmpty())
            limiteRecusado_ = {cliente, total};
        return limite;
    };
}

bool Tfrmmov_pedido_venda_madereira::conferirLimiteCredito(int cliente, double total, bool focarCliente)
{
    const QString limite = limiteNaoCoberto()(cliente, total);
    if (limite.isEmpty())
        return true;
    MensagemAtencao(limite);
    if (!SolicitarSenhaPrevencao()) {
        if (focarCliente)
            FocarNaPagina(edtcliente->codeEdit());
        return false;
    }
    SenhaLiberada = true;
    limiteConferido_ = {cliente, total};
    return true;
}

bool Tfrmmov_pedido_venda_madereira::liberarLimiteRecusado()
{
    return conferirLimiteCredito(limiteRecusado_.cliente, limiteRecusado_.total, false);
}

bool Tfrmmov_pedido_venda_madereira::podeDeixarRegistro()
{
    // Items and an imported quote store the order as they go, past the
    // button's save: the total they left past the customer's limit is
    // released before the order is let go, and a refusal keeps it on screen.
    if (numeroCarregado_ <= 0)
        return true;
    trgeralPedido_->ensureActive();
    db::Query q(*trgeralPedido_, QStringLiteral("SELECT CLIENTE, TOTAL, STATUS FROM PEDIDO_VENDA "
                                               "WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("N"), numeroCarregado_);
    q.open();
    if (q.isEmpty() || q.field(2).asString().trimmed() == QLatin1String("Cancelado"))
        return true;
    return conferirLimiteCredito(q.field(0).asInt(), q.field(1).asDouble());
}

void Tfrmmov_pedido_venda_madereira::irParaItensComissao()
{
    // The focus that comes back to the window as the question closes never
    // stores the header, and the next item's save reads the header again:
    // what was typed in the header and its tabs is stored first.
    if (!query1->isActive() || !gravarPedido(OrigemGravacaoPedido::Grade))
        return;
    pc->setCurrentIndex(0);
    dbpedido_venda->setFocus(Qt::PopupFocusReason);
    if (const QAbstractItemModel* m = dbpedido_venda->model(); m && m->rowCount() > 0)
        dbpedido_venda->setCurrentIndex(m->index(0, 0));
}

void Tfrmmov_pedido_venda_madereira::antesGravar()
{
    // query1BeforePost: the header nature's rate, then the totals moved by
    // the accessory amounts changed since the last post.
    pedidoNovo_ = query1->state() == db::DatasetState::Insert;
    // Items stored for another customer or nature take the new one's taxes
    // after the header is stored.
    retributarItens_ = !pedidoNovo_ && compradorNaTela() != compradorItens_;
    if (!query1->isEditing())
        return;
    // The rate of the first item's product.
    const QString diferenciada = aliquotaDiferenciadaItem(0);
    atualizarAliquotaCabecalho(diferenciada, false);

    CabecalhoPedido c = ultimo_;
    c.total = valor("TOTAL");
    c.baseIcms = valor("BASE_ICMS");
    c.quantidade = valor("QUANTIDADE");
    c.valorFrete = valor("VALOR_FRETE");
    c.valorSeguro = valor("VALOR_SEGURO");
    c.valorDespesa = valor("VALOR_DESPESA");
    c.valorDesconto = valor("VALOR_DESCONTO");
    c.percentualDesconto = valor("PERCENTUAL_DESCONTO");
    c.representante = inteiro("REPRESENTANTE");
    c.baseSubstituicaoObservacao = valor("BASE_SUBSTITUICAO_OBSERVACAO");
    c.valorSubstituicaoObservacao = valor("VALOR_SUBSTITUICAO_OBSERVACAO");
    c.observacao02 = texto("OBSERVACAO_02");
    c.observacao03 = texto("OBSERVACAO_03");
    const bool freteNoTotal = FreteNoTotalPedido(
        ParsisEmpresaAtual().texto(parsis::colunaPorNome(QStringLiteral("CALCULO_FRETE_VENDA")).value()));
    // The ICMS base takes freight, insurance and expenses through the items'
    // shares, which the items' recomputation after the save moves into it:
    // moving it here as well would count them twice.
    AtualizarCabecalhoPedido(c, freteNoTotal, false);
    // The total from the stored items and the amounts as posted now.
    {
        trquery1->ensureActive();
        AcessoriosPedido a;
        a.frete = c.valorFrete;
        a.seguro = c.valorSeguro;
        a.despesa = c.valorDespesa;
        a.valorDesconto = c.valorDesconto;
        a.percentualDesconto = c.percentualDesconto;
        c.total = TotalPedido(LerSomaItensPedido(*trquery1, EmpresaAtual, inteiro("NUMERO")), a, freteNoTotal);
    }
    definir("TOTAL", c.total);
    definir("BASE_ICMS", c.baseIcms);
    definir("QUANTIDADE", c.quantidade);
    if (c.valorSubstituicaoObservacao > 0) {
        definir("OBSERVACAO_02", c.observacao02);
        definir("OBSERVACAO_03", c.observacao03);
    }
    ultimoPendente_ = c;
}

void Tfrmmov_pedido_venda_madereira::escreverComPedido(bool inserindo)
{
    const int numero = inteiro("NUMERO");
    if (inserindo && !ParametroAtivo(QStringLiteral("GERA_PRODUCAO_PEDIDO_VENDA"))) {
        // Without the production-order step the order's own number names its
        // production order: taken in the insert's own step, once the number
        // is final, so the order is never stored without it.
        db::Query u(query1->transaction(),
                    QStringLiteral("UPDATE PEDIDO_VENDA SET NUMERO_ORDEM_PRODUCAO = :O WHERE EMPRESA = :E AND NUMERO = :N"));
        u.setString(QStringLiteral("O"), QString::number(numero));
        u.setInt(QStringLiteral("E"), EmpresaAtual);
        u.setInt(QStringLiteral("N"), numero);
        u.execute();
    }
    // The items follow the header they share in the same step: an item that
    // cannot leaves nothing of the save, never a header stored over items
    // still computed for the former one.
    recalcularItens(numero);
}

void Tfrmmov_pedido_venda_madereira::aposGravar(const QVariant& codigo)
{
    ultimo_ = ultimoPendente_;
    retributarItens_ = false;
    compradorItens_ = compradorItensPendente_;
    naturezaItens_ = naturezaItensPendente_;
    const int numero = codigo.toInt();
    // A new order stored is still the order on screen, whatever its limit passed.
    if (pedidoNovo_)
        numeroCarregado_ = numero;
    if (origem_ != OrigemGravacaoPedido::Botao) {
        // The copy in company 2 follows every save of the order, the silent
        // one on the way into a grid too; the other steps are the button's.
        copiarPedidoEmpresa2(numero);
        return;
    }
    // The quote the order names is sold with it. The order is stored already:
    // a quote another station holds past the wait is told, and the save goes on.
    trquery1->ensureActive();
    if (const std::optional<QString> motivo = RecusaDe([&] {
            repeticao::repetirNaTransacao(*trquery1, QStringLiteral("ORCAMENTO_VENDIDO"),
                                          QStringLiteral("Orçamento do Pedido"), [&] {
                                              AtualizarOrcamentoPedido(*trquery1, EmpresaAtual, numero,
                                                                       QStringLiteral("Vendido"));
                                          });
            trquery1->commitRetaining();
        }))
        MensagemAtencao(QStringLiteral("O Pedido de Venda Nº %1 foi gravado, mas o orçamento dele não foi marcado "
                                       "como Vendido: %2\rGrave o pedido novamente para marcá-lo.")
                            .arg(numero)
                            .arg(*motivo));
    NumeroDocumento = numero;
    oferecerOrdemProducao(numero);
    copiarPedidoEmpresa2(numero);
    trgeralPedido_->ensureActive();
    db::Query n(*trgeralPedido_, QStringLiteral("SELECT P.NATUREZA_OPERACAO, N.NOTA_FISCAL_EXPORTACAO FROM PEDIDO_VENDA P "
                                               "LEFT JOIN NATUREZA_OPERACAO N ON N.EMPRESA = P.EMPRESA AND "
                                               "N.CADASTRO = P.NATUREZA_OPERACAO WHERE P.EMPRESA = :E AND P.NUMERO = :N"));
    trgeralPedido_->commit();
    trgeralPedido_->ensureActive();
    n.setInt(QStringLiteral("E"), EmpresaAtual);
    n.setInt(QStringLiteral("N"), numero);
    n.open();
    if (!n.isEmpty() && pedidovenda::sim(n.field(1).asString()) &&
        Confirmar(QStringLiteral("Deseja informar os dados de exportação?"))) {
        CodigoSelecionado = numero;
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmmov_documento_exportacao"), nullptr, true);
    }
    imprimirPedido(numero);
}

void Tfrmmov_pedido_venda_madereira::recalcularItens(int numero)
{
    // Each item's ICMS rate and its share of the header's freight,
    // insurance, expenses and discount, stored with the order. The discount
    // is spread as the invoice that bills the order spreads it, so the
    // order's tax bases are the invoice's.
    db::Transaction& tr = query1->transaction();
    struct Item {
        int seq;
        int produto;
        QString natureza, tributo;
        ItemRateio rateio;
    };
    std::vector<Item> itens;
    {
        db::Query q(tr, QStringLiteral("SELECT SEQ, PRODUTO, NATUREZA_OPERACAO, TRIBUTO, TOTAL, VALOR_FRETE, QUANTIDADE "
                                       "FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("N"), numero);
        q.open();
        const auto d = [&q](const char* c) {
            const db::Field f = q.field(QString::fromLatin1(c));
            return f.asDouble();
        };
        for (q.first(); !q.eof(); q.next())
            itens.push_back({q.field(0).asInt(), q.field(1).asInt(), q.field(2).asString().trimmed(),
                             q.field(3).asString().trimmed(), {d("TOTAL"), d("VALOR_FRETE"), d("QUANTIDADE")}});
    }
    if (itens.empty()) {
        compradorItensPendente_ = compradorNaTela();
        naturezaItensPendente_ = texto("NATUREZA_OPERACAO");
        return;
    }
    db::Query h(tr, QStringLiteral("SELECT P.VALOR_FRETE, P.VALOR_SEGURO, P.VALOR_DESPESA, P.TOTAL_PRODUTO, P.CLIENTE, "
                                   "P.VENDA_A_CONSUMIDOR_FINAL, E.ESTADO, P.VALOR_DESCONTO, P.NATUREZA_OPERACAO FROM PEDIDO_VENDA P "
                                   "LEFT JOIN PARSIS E ON E.EMPRESA = P.EMPRESA "
                                   "WHERE P.EMPRESA = :E AND P.NUMERO = :N"));
    h.setInt(QStringLiteral("E"), EmpresaAtual);
    h.setInt(QStringLiteral("N"), numero);
    h.open();
    const auto hd = [&h](int i) { return h.field(i).asDouble(); };
    std::vector<ItemRateio> rateios;
    for (const Item& i : itens)
        rateios.push_back(i.rateio);
    const std::vector<Rateio> partes = RatearAcessoriosPedido(hd(0), hd(1), hd(2), hd(3), rateios);
    QVector<double> totais;
    for (const Item& i : itens)
        totais << i.rateio.total;
    const QVector<double> descontos = RatearValorCabecalho(totais, hd(3), hd(7));
    const int cliente = h.field(4).asInt();
    const QString consumidorFinal = h.field(5).asString().trimmed();
    const QString estadoEmpresa = h.field(6).asString().trimmed();
    // Another customer or nature: each item as its product's choice would tax
    // it now, those of the order's former nature under its new one.
    const bool retributar = retributarItens_;
    const QString naturezaAnterior = naturezaItens_;
    const QString naturezaPedido = h.field(8).asString().trimmed();
    bool naturezaPedidoSemComissao = false;
    if (retributar) {
        db::Query g(tr, QStringLiteral("SELECT GERA_COMISSAO FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :N"));
        g.setInt(QStringLiteral("E"), EmpresaAtual);
        g.setString(QStringLiteral("N"), naturezaPedido);
        g.open();
        naturezaPedidoSemComissao = !g.isEmpty() && g.field(0).asString().trimmed() == QLatin1String("1");
    }
    PedidoCamposItem pedido = pedidoCamposItem();
    pedido.cliente = cliente;
    pedido.consumidorFinal = consumidorFinal == QLatin1String("2");
    const ParametrosCamposItem parametrosCampos = ParametrosCamposItemAtual();
    std::vector<ItemPedidoVenda> recalcular;
    for (std::size_t k = 0; k < itens.size(); ++k) {
        const Item& i = itens[k];
        auto item = LerItemPedidoVenda(tr, EmpresaAtual, numero, i.seq);
        // An item whose product is no longer registered cannot be computed
        // again: it keeps what it holds.
        if (!item)
            continue;
        {
            db::Query existe(tr, QStringLiteral("SELECT 1 FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P"));
            existe.setInt(QStringLiteral("E"), EmpresaAtual);
            existe.setInt(QStringLiteral("P"), i.produto);
            existe.open();
            if (existe.isEmpty())
                continue;
        }
        db::Query n(tr, QStringLiteral("SELECT INCIDE_ICMS, CREDITO_DEBITO_ICMS FROM NATUREZA_OPERACAO "
                                       "WHERE EMPRESA = :E AND CADASTRO = :N"));
        n.setInt(QStringLiteral("E"), EmpresaAtual);
        n.setString(QStringLiteral("N"), i.natureza);
        n.open();
        if (retributar && cliente > 0) {
            if (item->naturezaOperacao.trimmed() == naturezaAnterior && !naturezaPedido.isEmpty() &&
                item->naturezaOperacao.trimmed() != naturezaPedido) {
                item->naturezaOperacao = naturezaPedido;
                // As the nature typed into the item: one that pays no commission takes it away.
                if (naturezaPedidoSemComissao)
                    item->comissao = 0;
            }
            RecalcularTributosItemPedido(tr, *item, pedido, parametrosCampos);
        } else if (cliente > 0 && !n.isEmpty() && (pedidovenda::sim(n.field(0).asString()) || pedidovenda::sim(n.field(1).asString()))) {
            // Imported goods to another state keep the rate their choice gave them.
            if (const auto importado =
                    AliquotaImportadoItemPedido(tr, item->empresa, item->produto, item->tributo, cliente,
                                                consumidorFinal == QLatin1String("2"), estadoEmpresa)) {
                item->aliquotaIcms = importado->aliquotaIcms;
            } else {
                db::Query p(tr, QStringLiteral("SELECT USA_ALIQUOTA_DIFERENCIADA, TIPO_TRATAMENTO_ESPECIFICO "
                                               "FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P"));
                p.setInt(QStringLiteral("E"), EmpresaAtual);
                p.setInt(QStringLiteral("P"), i.produto);
                p.open();
                item->aliquotaIcms = BuscarAliquotaIcms(cliente, consumidorFinal, i.natureza,
                                                        p.isEmpty() ? QStringLiteral("0") : p.field(0).asString(),
                                                        p.isEmpty() || p.field(1).isNull() ? 0 : p.field(1).asInt());
            }
        }
        item->valorFreteRateado = partes[k].frete;
        item->valorSeguroRateado = partes[k].seguro;
        item->valorDespesaRateado = partes[k].despesa;
        item->valorDescontoRateado = descontos[static_cast<int>(k)];
        recalcular.push_back(*item);
    }
    compradorItensPendente_ = compradorNaTela();
    naturezaItensPendente_ = naturezaPedido;
    // Each item goes through its own save rules, so its taxes follow the rate
    // and shares it now holds and the order totals move with them. A row
    // another station holds is waited for; what else stops an item is told
    // with the item it stopped.
    const ParametrosItemPedido parametros = ParametrosItemPedidoAtual();
    repeticao::repetirNaTransacao(tr, QStringLiteral("ITENS_PEDIDO"), QStringLiteral("Pedido de Venda %1").arg(numero), [&] {
        for (ItemPedidoVenda item : recalcular) {
            QString recusa;
            try {
                recusa = GravarItemPedidoNaTransacao(tr, item, parametros);
            } catch (const db::Error& e) {
                const TraducaoErro motivo = TraduzirExcecao(e);
                if (motivo.acao != AcaoErro::Nenhuma || repeticao::repetivel(e))
                    throw;
                recusa = motivo.mensagem;
            }
            if (!recusa.isEmpty())
                throw ErroRecusa(QStringLiteral("O Pedido de Venda não foi gravado: o Item %1 - %2 não pôde ser "
                                                "calculado com o pedido.\r\r")
                                     .arg(item.produto)
                                     .arg(item.descricaoProduto.trimmed()) +
                                 recusa);
        }
    });
}

void Tfrmmov_pedido_venda_madereira::copiarPedidoEmpresa2(int numero)
{
    if (numero <= 0 || !ParametroAtivo(QStringLiteral("DUPLICA_PEDIDO_VENDA_EMPRESAS")))
        return;
    // The order is stored whatever becomes of its copy: a copy that cannot be
    // made (a lot of company 2 without room, a row another station holds) is
    // told with its reason, and the save goes on with its remaining steps.
    const auto naoCopiado = [numero](const QString& motivo) {
        MensagemAtencao(QStringLiteral("O Pedido de Venda Nº %1 foi gravado, mas a cópia para a Empresa 2 não foi "
                                       "feita:\r\r")
                            .arg(numero) +
                        motivo);
    };
    // The copy writes in company 2: only with the person's own right to the
    // orders there, as his own user there.
    constexpr int empresaCopia = 2;
    if (EmpresaAtual != empresaCopia) {
        db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
        QString recusa;
        if (!PrivilegioTelaEmpresa(tr, empresaCopia, pedidovenda::telaPedido))
            recusa = QStringLiteral("Usuário sem Permissão de Acesso ao Pedido de Venda na Empresa 2. Consulte o "
                                    "Administrador do Sistema.");
        else if (!UsuarioDaPessoaNaEmpresa(tr, empresaCopia, UsoEmpresa::Gravacao))
            recusa = MensagemPessoaNaoComprovada(empresaCopia);
        tr.commit();
        if (!recusa.isEmpty()) {
            naoCopiado(recusa);
            return;
        }
    }
    try {
        DuplicarPedidoEmpresas(dm->Interbase, EmpresaAtual, numero, true, HojeEstacao());
    } catch (const ErroLoteSemSaldo& e) {
        naoCopiado(QString::fromUtf8(e.what()));
    } catch (const db::Error& e) {
        const TraducaoErro motivo = TraduzirExcecao(e);
        // A lost connection or a missing engine is the station's, not the copy's.
        if (motivo.acao != AcaoErro::Nenhuma)
            throw;
        naoCopiado(motivo.mensagem);
    }
}

void Tfrmmov_pedido_venda_madereira::oferecerOrdemProducao(int numero)
{
    if (!ParametroAtivo(QStringLiteral("GERA_PRODUCAO_PEDIDO_VENDA")) ||
        !Confirmar(QStringLiteral("Desejas gerar a Ordem de Produção do Pedido de Venda?")))
        return;
    db::Transaction& tr = *trquery1;
    tr.ensureActive();
    const SituacaoOrdemProducaoPedido situacao = VerificarOrdemProducaoPedido(tr, EmpresaAtual, numero);
    if (situacao != SituacaoOrdemProducaoPedido::Livre) {
        MensagemAtencao(MensagemOrdemProducaoPedido(situacao, numero));
        return;
    }
    const bool porComposicao = ParametroAtivo(QStringLiteral("USA_SETOR_COMPOSICAO_PRODUTO"));
    QStringList semSetor;
    db::Query i(tr, QStringLiteral("SELECT PRODUTO, DESCRICAO_PRODUTO FROM IT_PEDIDO_VENDA "
                                   "WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ"));
    i.setInt(QStringLiteral("E"), EmpresaAtual);
    i.setInt(QStringLiteral("N"), numero);
    i.open();
    for (i.first(); !i.eof(); i.next())
        if (ContarSetoresProduto(tr, EmpresaAtual, i.field(0).asInt(), porComposicao) <= 0)
            semSetor << i.field(0).asString() + QStringLiteral(" - ") + i.field(1).asString().trimmed() +
                            QStringLiteral("\r");
    if (!semSetor.isEmpty()) {
        MensagemAtencao(QStringLiteral("Existem produtos lançados que não possuem Setores de Produção cadastrados:\r\r") +
                        semSetor.join(QStringLiteral(", ")) + QStringLiteral("\r") +
                        QStringLiteral("Impossível gerar a ordem de produção. Verifique..."));
        return;
    }
    PedidoOrdemProducao = numero;
    if (abrirOrdemProducao) {
        abrirOrdemProducao(numero);
    } else {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmmov_ordem_producao_madereira"), nullptr, true);
    }
    PedidoOrdemProducao = 0;
    db::Query u(tr, QStringLiteral("UPDATE PEDIDO_VENDA SET NUMERO_ORDEM_PRODUCAO = :O WHERE EMPRESA = :E AND NUMERO = :N"));
    u.setString(QStringLiteral("O"), QString::number(numero));
    u.setInt(QStringLiteral("E"), EmpresaAtual);
    u.setInt(QStringLiteral("N"), numero);
    u.execute();
    tr.commitRetaining();
}

// ---- Printing, instructions, duplication, export -------------------------------------------

bool Tfrmmov_pedido_venda_madereira::relerPedido(int numero)
{
    NumeroDocumento = numero;
    carregar(numero);
    if (numero > 0 && query1->state() != db::DatasetState::Insert)
        return true;
    MensagemAtencao(QStringLiteral("Nº do Pedido de Venda não Informado ou Inexistente. Verifique..."));
    limpar();
    return false;
}

void Tfrmmov_pedido_venda_madereira::btnimprimirClick()
{
    const int numero = numeroMostrado();
    descartarEdicaoCabecalho();
    if (!relerPedido(numero))
        return;
    imprimirPedido(numero);
}

void Tfrmmov_pedido_venda_madereira::btninstrucao_montagemClick()
{
    gravarPedido(OrigemGravacaoPedido::Instrucao);
    const int numero = query1->state() == db::DatasetState::Insert ? 0 : inteiro("NUMERO");
    if (!relerPedido(numero))
        return;
    NumeroDocumento = numero;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmmov_pedido_venda_instrucao_montagem"), nullptr, true);
    }
    // The dialog stored the production remarks: the screen takes them back,
    // so that no later post of the header writes older text over them.
    carregar(numero);
}

void Tfrmmov_pedido_venda_madereira::lblduplica_registroClick()
{
    const int numero = query1->state() == db::DatasetState::Insert ? 0 : inteiro("NUMERO");
    NumeroDocumento = numero;
    {
        ui::LoadingGuard guarda(*dsquery);
        if (query1->isEditing())
            query1->cancel();
    }
    carregar(numero);
    if (numero <= 0 || query1->state() == db::DatasetState::Insert) {
        MensagemAtencao(QStringLiteral("Pedido de Venda não Informado ou Inexistente. Verifique..."));
        limpar();
        return;
    }
    if (!Confirmar(QStringLiteral("Deseja realmente Duplicar o Pedido de Venda?")))
        return;
    try {
        DuplicarPedidoNovoNumero(dm->Interbase, EmpresaAtual, numero,
                                 ParametroAtivo(QStringLiteral("SEQUENCIAL_UNICO_PEDIDO_VENDA")),
                                 ParametroAtivo(QStringLiteral("DUPLICA_PEDIDO_VENDA_EMPRESAS")), HojeEstacao());
    } catch (const ui::SilentAbort&) {
        throw;
    } catch (const std::exception&) {
        // Whatever stopped the copy (the key, a lot without room), nothing was stored.
        MensagemAtencao(QStringLiteral("Não foi possível duplicar o registro, \rele está sendo utilizado por outro "
                                       "usuário.\r Tente novamente."));
        return;
    }
    MensagemAtencao(QStringLiteral("Pedido Duplicado com sucesso."));
    limpar();
}

void Tfrmmov_pedido_venda_madereira::btndocumento_exportacaoClick()
{
    if (query1->state() == db::DatasetState::Insert)
        return;
    CodigoSelecionado = inteiro("NUMERO");
    RestaurarTelaAtiva restaurar{windowTitle()};
    AbrirFormulario(QStringLiteral("Tfrmmov_documento_exportacao"), nullptr, true);
}

void Tfrmmov_pedido_venda_madereira::lblimportar_orcamentoClick()
{
    if (ModoCadastro == 0 || query1->state() != db::DatasetState::Insert) {
        MensagemAtencao(QStringLiteral("Impossível Importar Orçamentos para um Pedido Já Lançado. Verifique..."));
        return;
    }
    if (!exigirTextoPedido(QStringLiteral("CLIENTE"), QStringLiteral("Cliente do Pedido"), edtcliente->codeEdit()) ||
        !exigirTextoPedido(QStringLiteral("REPRESENTANTE"), QStringLiteral("Representante do Pedido"),
                           edtrepresentante->codeEdit()))
        return;
    const RespostaPesquisa r = pesquisarOrcamento();
    if (r.escolheu() && r.codigo > 0 && importarOrcamento)
        importarOrcamento(r.codigo);
}

RespostaPesquisa Tfrmmov_pedido_venda_madereira::pesquisarOrcamento()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("s");
    pedido.indiceNome = QStringLiteral("IDXEMISSAO_ORCAMENTO");
    // The customer's quotes, or every quote while the order has no customer.
    if (inteiro("CLIENTE") > 0)
        pedido.filtro.condicoes << CondicaoPesquisa{QStringLiteral("CLIENTE"), QStringLiteral("="), inteiro("CLIENTE")};
    return PesquisarDaTela(windowTitle(), pedido, QStringLiteral("Tfrmcons_orcamento"));
}

void Tfrmmov_pedido_venda_madereira::edtnumero_orcamentoButtonClick()
{
    // Only the reference is recorded: nothing is imported.
    if (edtnumero_orcamento->isReadOnly())
        return;
    const RespostaPesquisa r = pesquisarOrcamento();
    if (!r.escolheu() || r.codigo <= 0)
        return;
    trgeralPedido_->ensureActive();
    db::Query q(*trgeralPedido_, QStringLiteral("SELECT 1 FROM ORCAMENTO WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("N"), r.codigo);
    q.open();
    definir("NUMERO_ORCAMENTO", q.isEmpty() ? 0 : r.codigo);
    recarregar();
}

void Tfrmmov_pedido_venda_madereira::importarOrcamentoPedido(int orcamento)
{
    // What was typed on the new order goes with it; the accessory amounts
    // are put back afterwards so that the header post moves the totals.
    PedidoImportacaoOrcamento pedido;
    pedido.representante = inteiro("REPRESENTANTE");
    pedido.comissao = valor("COMISSAO");
    pedido.numero = ModoCadastro == 2 ? codigoDigitado() : 0;
    for (int i = 0; i < query1->fieldCount(); ++i) {
        const db::Field f = query1->field(i);
        if (!f.isNull())
            pedido.cabecalho.insert(f.name().toUpper(), f.value());
    }
    const double frete = valor("VALOR_FRETE"), seguro = valor("VALOR_SEGURO"), despesa = valor("VALOR_DESPESA"),
                 percentual = valor("PERCENTUAL_DESCONTO");
    pedido.limiteCredito = limiteNaoCoberto();
    ResultadoImportacaoOrcamento r = ImportarOrcamento(dm->Interbase, EmpresaAtual, orcamento, pedido, HojeEstacao());
    // The quote's total past the customer's credit: imported once released.
    if (r.limiteCredito && liberarLimiteRecusado())
        r = ImportarOrcamento(dm->Interbase, EmpresaAtual, orcamento, pedido, HojeEstacao());
    if (r.limiteCredito)
        return;
    if (!r.importado) {
        if (!r.mensagem.isEmpty())
            MensagemAtencao(r.mensagem);
        return;
    }
    {
        ui::LoadingGuard guarda(*dsquery);
        if (query1->isEditing())
            query1->cancel();
    }
    // A release given for the quote's total stays with the order it became.
    const bool liberada = SenhaLiberada;
    carregar(r.numeroPedido);
    SenhaLiberada = liberada;
    ModoCadastro = 0;
    if (frete != 0 || seguro != 0 || despesa != 0 || percentual != 0) {
        definir("VALOR_FRETE", frete);
        definir("VALOR_SEGURO", seguro);
        definir("VALOR_DESPESA", despesa);
        definir("PERCENTUAL_DESCONTO", percentual);
    }
    // Stored as the button stores it, without the steps only the button runs;
    // the header checks are the quote's (OrcamentoParaPedido is set meanwhile).
    const int anterior = OrcamentoParaPedido;
    OrcamentoParaPedido = orcamento;
    try {
        gravarPedido(OrigemGravacaoPedido::Grade);
    } catch (...) {
        OrcamentoParaPedido = anterior;
        throw;
    }
    OrcamentoParaPedido = 0;
    carregar(r.numeroPedido);
    SenhaLiberada = liberada;
}
