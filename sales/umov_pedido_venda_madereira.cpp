/*
 * Builds and runs the entry screen of a sales order: a header, an item grid, an instalment grid
 * and several pages of fields bound to one record, query1. The constructor creates the widgets and
 * hooks in a fixed order, prepararTela applies the company's switches, and registroCarregado
 * refreshes grids, labels and remembered values when a record is loaded. Rules write into the
 * record through definir, and recarregar then brings the fields up to date. Lookups and checks
 * read in trgeralPedido_, while both grids work in trquery1. Remembered values such as
 * clienteAplicado_ and placaAoEntrar_ tell a real change from a mere pass through a field.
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
#include "platform/ui/key_filter.h"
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
#include "taxes/icms.h"
#include "services/impressao_texto.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString tituloPedido = QStringLiteral("Pedido de Clientes...");

// Runs while the constructor's base class is still being initialised, so it may use globals and
// parameters but no member of the screen. The parameters must be opened before ParametroAtivo is
// asked below, or the numbering switch would not reflect the current company settings.
DeclaracaoCadastro declaracaoPedidoVenda()
{
    // The company's parameters as they stand now: the numbering switch is read here.
    AbrirParametrosEmpresa();
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("PEDIDO_VENDA");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("CLIENTE_NOME");
    d.classeConsulta = QStringLiteral("Tfrmcons_pedido_venda");
    d.indiceNome = QStringLiteral("IDXEMISSAO_PEDIDO_VENDA");
    d.textoPesquisaDescricao = false;
    d.modoPesquisa = QStringLiteral("s");
    d.rotuloCodigoObrigatorio = QStringLiteral("Número do Pedido");
    d.commitRetaining = true;
    d.abreComConsulta = false;
    d.novoRegistroSomentePeloBotao = true;
    d.legendaLimpar = QStringLiteral("Limpar");
    d.proximoCodigoTodasEmpresas = ParametroAtivo(QStringLiteral("SEQUENCIAL_UNICO_PEDIDO_VENDA"));
    // Kept by the database from the customer's register.
    d.camposLeitura = {QStringLiteral("CLIENTE_NOME"), QStringLiteral("CLIENTE_CNPJ_CPF")};
    d.camposSomenteInclusao = {QStringLiteral("DATA_LANCAMENTO")};
    d.mensagemCodigoEmUso = QStringLiteral("O número %1 já estava em uso. O pedido foi gravado com o número %2.");
    // Fixed starting values for a new order. The dates that depend on the day, EMISSAO and
    // DATA_LANCAMENTO, are not here because this list is built once with the screen; valoresPadrao
    // sets them for each new record.
    d.padroes = {{QStringLiteral("TIPO_VENDA"), QStringLiteral("Direta")},
                 {QStringLiteral("STATUS"), QStringLiteral("Pendente")},
                 {QStringLiteral("VENDA_A_CONSUMIDOR_FINAL"), QStringLiteral("1")},
                 {QStringLiteral("COMISSAO"), 0.0}};
    return d;
}

QLabel* rotuloPedido(const QString& texto, QWidget* pai)
{
    return new QLabel(texto, pai);
}

// A number field: right-aligned, "0.00"-style display.
void formatarNumero(ui::DataLineEdit* campo, const QString& exibicao, const QString& edicao)
{
    campo->setAlignment(Qt::AlignRight);
    campo->setDisplayFormat(exibicao);
    campo->setEditFormat(edicao);
}

} // namespace

Tfrmmov_pedido_venda_madereira::Tfrmmov_pedido_venda_madereira(QWidget* parent)
    : TfrmCadastroBase(pedidovenda::telaPedido, tituloPedido, declaracaoPedidoVenda(), parent)
{
    // A transaction of the screen's own for lookups and checks, apart from trquery1 where the
    // grids work. Code that reads through it calls ensureActive before opening a query, since
    // nothing here keeps it started.
    trgeralPedido_ = std::make_unique<db::Transaction>(dm->Interbase, db::readCommittedNoWait());
    // The number field is the base form's code field under another name, not a second widget:
    // changing one changes the other.
    edtnumero = edtCadastro;
    edtnumero->setObjectName(QStringLiteral("edtnumero"));
    lbCadastro->setText(QStringLiteral("Número"));
    montarCabecalho();
    pc = AdicionarPaginas(*this);
    const auto pagina = [this](const QString& titulo, const QString& nome) {
        auto* p = new QWidget(pc);
        p->setObjectName(nome);
        pc->addTab(p, titulo);
        return p;
    };
    // The build order matters. montarVencimentos copies the pointer edtinstrucao_frete, and
    // montarBotoes ties keys to edtfrete and cbredespacho, all three made in montarTransportadora.
    // If that page were built later, null pointers would be stored. The tab order counts too,
    // since Enter on the down payment opens a page by its fixed index.
    montarProdutos(pagina(QStringLiteral("Produtos"), QStringLiteral("tsprodutos")));
    montarFinanceiro(pagina(QStringLiteral(" Financeiro "), QStringLiteral("tsfinanceiro")));
    montarObservacoes(pagina(QStringLiteral("Observações"), QStringLiteral("tsobservacoes")));
    montarTransportadora(pagina(QStringLiteral(" Transportadora "), QStringLiteral("tstransportadora")));
    montarInstrucoesProducao(pagina(QStringLiteral("Instruções Produção"), QStringLiteral("tsinstrucao_producao")));
    montarEntrega(pagina(QStringLiteral("Endereço Entrega"), QStringLiteral("tsendereco_entrega")));
    montarVencimentos(pagina(QStringLiteral(" Vencimentos "), QStringLiteral("tsvencimento")));
    montarBotoes();
    // The columns get a first setup here and are set again by aplicarChaves, because the company's
    // switches decide which of them show.
    colunasGradeItens();
    dbpedido_venda->definirTeclas(keys());
    // An item deleted with its order gives back what it reserved on its lot.
    aoExcluirItem = [this](db::Transaction& tr, int seq) { LiberarLoteItemPedido(tr, EmpresaAtual, inteiro("NUMERO"), seq); };
    // Kept as a callable so that iniciarRegistro can test it before use; this screen's version
    // builds the order from the quote number it is given.
    importarOrcamento = [this](int orcamento) { importarOrcamentoPedido(orcamento); };
    query1->aposEscrever = [this](bool inserindo) { escreverComPedido(inserindo); };
    // Comes after the widgets, grids and hooks above are in place, so that the base form's own
    // setup finds them ready.
    montar();
    resize(1340, 700);
}

Tfrmmov_pedido_venda_madereira::~Tfrmmov_pedido_venda_madereira()
{
    // NumeroDocumento is the global from which the assembly instruction dialog takes its order
    // number. Clearing it keeps a closed screen's order from being picked up by whatever opens
    // next.
    NumeroDocumento = 0;
}

// ---- Values of the header --------------------------------------------------------

QString Tfrmmov_pedido_venda_madereira::texto(const char* coluna) const
{
    // Trimmed, so comparisons such as STATUS with "Cancelado" do not fail on padding blanks, and a
    // column of blanks counts as empty.
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    return f.asString().trimmed();
}

double Tfrmmov_pedido_venda_madereira::valor(const char* coluna) const
{
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    return f.asDouble();
}

int Tfrmmov_pedido_venda_madereira::inteiro(const char* coluna) const
{
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    return f.asInt();
}

// Writes one header column from code, putting the record into edit first when needed. An invalid
// QVariant or an empty string is stored as NULL, while the number 0 is stored as 0. A string of
// blanks is not empty and would be stored as it is, so callers trim before. The fields on screen
// are not refreshed here: follow a group of calls with recarregar.
void Tfrmmov_pedido_venda_madereira::definir(const char* coluna, const QVariant& v)
{
    if (!query1->isEditing())
        query1->edit();
    db::Field f = query1->field(QString::fromLatin1(coluna));
    if (!v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        f.setNull();
    else
        f.setValue(v);
}

void Tfrmmov_pedido_venda_madereira::recarregar()
{
    // The fields and the names beside the codes show what the rules set.
    dsquery->reload();
    emit dsquery->rowLoaded();
}

// ---- Building the screen ------------------------------------------------------------

void Tfrmmov_pedido_venda_madereira::montarCabecalho()
{
    // The status panel and the cancellation reason are only created here. montarBotoes places them
    // in the strip above the header, and registroCarregado fills them for the record shown.
    pnstatus = new QLabel(this);
    pnstatus->setObjectName(QStringLiteral("pnstatus"));
    pnstatus->setFrameShape(QFrame::Panel);
    pnstatus->setMinimumWidth(120);
    pnstatus->setAlignment(Qt::AlignCenter);
    qrlmotivo_cancelamento = new QLabel(this);
    qrlmotivo_cancelamento->setObjectName(QStringLiteral("qrlmotivo_cancelamento"));
    qrlmotivo_cancelamento->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    qrlmotivo_cancelamento->hide();

    edtdata_emissao = adicionarTexto(QStringLiteral("Emissão"), QStringLiteral("EMISSAO"));
    edtdata_emissao->setObjectName(QStringLiteral("edtdata_emissao"));
    DataDeHojeAoEntrar(*this, edtdata_emissao, QStringLiteral("EMISSAO"));
    edtdata_lancamento = adicionarTexto(QStringLiteral("Lançamento"), QStringLiteral("DATA_LANCAMENTO"));
    edtdata_lancamento->setObjectName(QStringLiteral("edtdata_lancamento"));
    edtdata_faturamento = adicionarTexto(QStringLiteral("Faturamento"), QStringLiteral("DATA_FATURAMENTO"));
    edtdata_faturamento->setObjectName(QStringLiteral("edtdata_faturamento"));
    // Entering either date first gives an order without an issue date today's.
    DataDeHojeAoEntrar(*this, edtdata_lancamento, edtdata_emissao, QStringLiteral("EMISSAO"));
    DataDeHojeAoEntrar(*this, edtdata_faturamento, edtdata_emissao, QStringLiteral("EMISSAO"));
    edtprevisao_entrega = adicionarTexto(QStringLiteral("Previsão Entrega"), QStringLiteral("PREVISAO_ENTREGA"));
    for (ui::DataLineEdit* e : {edtdata_emissao, edtdata_lancamento, edtdata_faturamento, edtprevisao_entrega}) {
        e->setEditMask(QStringLiteral("!99/99/0000;1;_"));
        e->setMaximumWidth(90);
    }
    // Fields are joined from right to left. The last two share a box first, then the field before
    // them is joined with that box, reached as parentWidget(). The result reads issue, entry,
    // billing and expected delivery date; another order of calls would nest the wrong widgets.
    juntarNaLinha(edtdata_faturamento, edtprevisao_entrega);
    juntarNaLinha(edtdata_lancamento, edtdata_faturamento->parentWidget());
    juntarNaLinha(edtdata_emissao, edtdata_lancamento->parentWidget());

    CampoReferencia cliente;
    cliente.cadastro = cadastros::cliente();
    cliente.coluna = QStringLiteral("CLIENTE");
    cliente.rotulo = QStringLiteral("Cliente");
    // Leaving the field runs the customer's rules only when the code differs from the one already
    // applied, so tabbing through an order does not run them again. Choosing in the lookup runs
    // them even for the same code.
    cliente.aoSair = [this](const QVariant& c) {
        if (c.toInt() != clienteAplicado_)
            aplicarCliente(c.toInt());
    };
    cliente.aoEscolher = [this](const QVariant& c) { aplicarCliente(c.toInt()); };
    edtcliente = adicionarReferencia(cliente);
    // F3: the register opens on the order's customer.
    edtcliente->setOpenRegistration([this] {
        // ClienteAtual hands the code to the register screen. The inner block ends the
        // RestaurarTelaAtiva guard before the globals are reset, and TelaAtual is set again
        // because it names the screen in use.
        ClienteAtual = inteiro("CLIENTE");
        {
            RestaurarTelaAtiva restaurar{windowTitle()};
            AbrirFormulario(QStringLiteral("Tfrmcad_cliente"), nullptr, true);
        }
        ClienteAtual = 0;
        TelaAtual = CodigoTelaSistema(pedidovenda::telaPedido);
    });
    // The items follow a customer the credit limit let stand.
    connect(edtcliente, &ui::DataCodeEdit::left, this, [this] {
        if (verificarLimiteCliente())
            retributarItensAoSair();
    });
    lblcliente_dados = new QLabel(this);
    lblcliente_dados->setObjectName(QStringLiteral("lblcliente_dados"));
    formulario()->addRow(QString(), lblcliente_dados);

    edtcontato = adicionarTexto(QStringLiteral("Contato"), QStringLiteral("CONTATO"));
    edtcontato->setMaximumLength(25);
    edtordem_compra = adicionarTexto(QStringLiteral("Ordem de Compra"), QStringLiteral("NUMERO_PEDIDO"));
    edtordem_compra->setObjectName(QStringLiteral("edtordem_compra"));
    edtordem_compra->setMaximumLength(15);
    // Marks a purchase order number typed by the user, as opposed to one filled in by code. The
    // mark is cleared on entering the field and when another record is shown.
    connect(edtordem_compra, &ui::DataLineEdit::changedByUser, this, [this] { ordemCompraDigitada_ = true; });
    connect(edtordem_compra, &ui::DataLineEdit::left, this, [this] { verificarOrdemCompra(); });
    edtnumero_ordem_producao =
        adicionarTexto(QStringLiteral("Ordem Produção"), QStringLiteral("NUMERO_ORDEM_PRODUCAO"));
    edtnumero_ordem_producao->setObjectName(QStringLiteral("edtnumero_ordem_producao"));
    edtnumero_ordem_producao->setMaximumLength(15);
    juntarNaLinha(edtordem_compra, edtnumero_ordem_producao);
    juntarNaLinha(edtcontato, edtordem_compra->parentWidget());
    // These two fields are watched by eventFilter, which fills an empty one with the order's own
    // number on entering, depending on the company's switches.
    edtordem_compra->installEventFilter(this);
    edtnumero_ordem_producao->installEventFilter(this);

    CampoReferencia representante;
    representante.cadastro = cadastros::representanteVenda();
    representante.coluna = QStringLiteral("REPRESENTANTE");
    representante.rotulo = QStringLiteral("Representante");
    // The representative is applied again when the code differs from the stored one, or when the
    // commission is still zero. With representative 5 stored and a commission of 3, leaving the
    // field on 5 changes nothing; with a commission of 0 it runs aplicarRepresentante.
    representante.aoSair = [this](const QVariant& c) {
        if (c.toInt() != ultimo_.representante || valor("COMISSAO") == 0)
            aplicarRepresentante();
    };
    representante.aoEscolher = [this](const QVariant&) { aplicarRepresentante(); };
    edtrepresentante = adicionarReferencia(representante);
    edtcomissao = adicionarTexto(QStringLiteral("% Comissão"), QStringLiteral("COMISSAO"));
    edtcomissao->setObjectName(QStringLiteral("edtcomissao"));
    formatarNumero(edtcomissao, QStringLiteral("0.00"), QStringLiteral("0.00"));
    edtcomissao->setMaximumWidth(70);
    query1->setUnreadableMessage(QStringLiteral("COMISSAO"), MensagemComissaoInvalida);
    // What this returns is what the column receives, so a refused commission becomes 0 and not the
    // former value.
    query1->setValueSetter(QStringLiteral("COMISSAO"), [this](db::Field, const db::Typed& t) -> QVariant {
        // A sign in front is no percentage: told as a text that does not read, and 0.
        if (t.number() < 0) {
            MensagemAtencao(MensagemComissaoInvalida);
            return 0.0;
        }
        // Rounded before the check, so the percentage checked is the one stored: 2.346 is checked
        // and kept as 2.35. The operation nature is passed along because the check depends on it
        // as well.
        const double arredondada = os::roundHalfAway(t.number(), 2);
        return ValidarComissaoRepresentante(texto("NATUREZA_OPERACAO"), arredondada) ? arredondada : 0.0;
    });
    juntarNaLinha(edtrepresentante, edtcomissao);

    CampoReferencia natureza;
    natureza.cadastro = cadastros::naturezaOperacao();
    natureza.coluna = QStringLiteral("NATUREZA_OPERACAO");
    natureza.rotulo = QStringLiteral("Natureza de Operação");
    natureza.tamanhoResposta = 10;
    // The text in the editor is passed on, not the value c, because c is invalid when the field
    // gave no code. That case runs the rule even if nothing changed, so an empty or unknown nature
    // is dealt with too.
    natureza.aoSair = [this](const QVariant& c) {
        if (c.toString().trimmed() != naturezaAplicada_ || !c.isValid())
            aplicarNatureza(edtnatureza->codeEdit()->text());
    };
    natureza.aoEscolher = [this](const QVariant& c) { aplicarNatureza(c.toString()); };
    edtnatureza = adicionarReferencia(natureza);
    edtnatureza->codeEdit()->setCharCase(ui::CharCase::Upper);
    edtaliquota_icms = adicionarTexto(QStringLiteral("% ICMS"), QStringLiteral("ALIQUOTA_ICMS"));
    formatarNumero(edtaliquota_icms, QStringLiteral("0.00"), QStringLiteral("0.00"));
    edtaliquota_icms->setMaximumWidth(70);
    juntarNaLinha(edtnatureza, edtaliquota_icms);

    CampoReferencia tabela;
    tabela.cadastro = cadastros::listaTabelaPreco();
    tabela.coluna = QStringLiteral("TABELA_PRECO_VENDA");
    tabela.rotulo = QStringLiteral("Tabela Preço");
    tabela.modoPesquisa = QStringLiteral("s");
    tabela.textoPesquisaDescricao = false;
    tabela.indiceAposPesquisa = QStringLiteral("IDXDESCRICAO_LISTA_TABELA_PRECO");
    edttabela_preco_venda = adicionarReferencia(tabela);
    // The quote the order names: typed, or chosen with the button or F4.
    edtnumero_orcamento = adicionarTexto(QStringLiteral("Núm. Orçamento"), QStringLiteral("NUMERO_ORCAMENTO"));
    edtnumero_orcamento->setObjectName(QStringLiteral("edtnumero_orcamento"));
    edtnumero_orcamento->setReadOnly(true);
    edtnumero_orcamento->setMaximumWidth(90);
    btnnumero_orcamento = new QToolButton(this);
    btnnumero_orcamento->setObjectName(QStringLiteral("btnnumero_orcamento"));
    btnnumero_orcamento->setText(QStringLiteral("..."));
    btnnumero_orcamento->setToolTip(QStringLiteral("Abre tela de consulta"));
    btnnumero_orcamento->setFocusPolicy(Qt::NoFocus);
    // The button beside the field, in the field's place on the form.
    {
        auto* caixa = new QWidget(this);
        auto* h = new QHBoxLayout(caixa);
        h->setContentsMargins(0, 0, 0, 0);
        int linha = -1;
        QFormLayout::ItemRole papel;
        // The row must be read before removeWidget: once the field is out of the form its position
        // can no longer be asked, and the box would have no row to go to.
        formularioAtual()->getWidgetPosition(edtnumero_orcamento, &linha, &papel);
        formularioAtual()->removeWidget(edtnumero_orcamento);
        h->addWidget(edtnumero_orcamento);
        h->addWidget(btnnumero_orcamento);
        formularioAtual()->setWidget(linha, QFormLayout::FieldRole, caixa);
        // The caption is tied to the field itself, not to the new box, because mostrarCampoPedido
        // finds the caption to hide through its buddy.
        if (QLayoutItem* item = formularioAtual()->itemAt(linha, QFormLayout::LabelRole))
            if (auto* rotulo = qobject_cast<QLabel*>(item->widget()))
                rotulo->setBuddy(edtnumero_orcamento);
    }
    connect(btnnumero_orcamento, &QToolButton::clicked, this, [this] { edtnumero_orcamentoButtonClick(); });
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { edtnumero_orcamentoButtonClick(); }, false,
                      edtnumero_orcamento});
    // An emptied text gives back the value already held, so clearing the field does not remove the
    // quote from the order. A quote that is not valid for the order's customer is told once and
    // then SilentAbort leaves the setter without a value to store.
    query1->setTextSetter(QStringLiteral("NUMERO_ORCAMENTO"), [this](db::Field f, const QString& t) -> QVariant {
        if (t.trimmed().isEmpty())
            return f.value();
        // The leading zero lets digits read as they are, "15" becoming 015 and so 15. Text that is
        // not a number, such as "12a", fails to convert and gives 0, which then goes through the
        // same validity check.
        const int orcamento = (QStringLiteral("0") + t.trimmed()).toInt();
        trgeralPedido_->ensureActive();
        if (!OrcamentoValidoPedido(*trgeralPedido_, EmpresaAtual, orcamento, inteiro("CLIENTE"))) {
            MensagemAtencao(MensagemOrcamentoInvalidoPedido);
            throw ui::SilentAbort();
        }
        return orcamento;
    });
    edtmarca = adicionarTexto(QStringLiteral("Marca"), QStringLiteral("MARCA"));
    edtmarca->setMaximumLength(50);
    juntarNaLinha(edtnumero_orcamento, edtmarca);
    juntarNaLinha(edttabela_preco_venda, edtnumero_orcamento->parentWidget());

    CampoReferencia clienteFinal;
    clienteFinal.cadastro = cadastros::cliente();
    clienteFinal.coluna = QStringLiteral("CLIENTE_FINAL");
    clienteFinal.rotulo = QStringLiteral("Cliente Final");
    clienteFinal.aoSair = [this](const QVariant&) { aplicarClienteFinal(); };
    clienteFinal.aoEscolher = [this](const QVariant&) { aplicarClienteFinal(); };
    edtcliente_final = adicionarReferencia(clienteFinal);
}

void Tfrmmov_pedido_venda_madereira::montarProdutos(QWidget* pagina)
{
    auto* layout = new QVBoxLayout(pagina);
    // The items live in trquery1, not in the lookup transaction, and the instalment grid does the
    // same. reabrirItens makes sure that transaction is active before the grid is read.
    dbpedido_venda = new GradeDetalhe(*trquery1, pagina);
    dbpedido_venda->setObjectName(QStringLiteral("dbpedido_venda"));
    dbpedido_venda->setMinimumHeight(120);
    layout->addWidget(dbpedido_venda);
    // Points into the grid's own record set and owns nothing, so it is valid just as long as
    // dbpedido_venda exists.
    qrit_pedido_venda = &dbpedido_venda->dados;
    montarGradeItens();

    auto* totais = new QGridLayout;
    layout->addLayout(totais);
    // Makes one read-only total bound to a header column. Each total takes two grid columns,
    // caption then field: col = 3 uses columns 6 and 7. Without focus, the Enter and Tab path
    // passes over the totals.
    const auto total = [this, pagina, totais](const QString& rotulo, const QString& coluna, int linha, int col) {
        auto* e = new ui::DataLineEdit(pagina);
        e->setObjectName(QStringLiteral("edt") + coluna.toLower());
        e->bind(dsquery, coluna);
        formatarNumero(e, QStringLiteral(",0.00"), QStringLiteral("0.00"));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        totais->addWidget(rotuloPedido(rotulo, pagina), linha, col * 2);
        totais->addWidget(e, linha, col * 2 + 1);
        return e;
    };
    edtbase_icms = total(QStringLiteral("Base ICMS"), QStringLiteral("BASE_ICMS"), 0, 0);
    edtvalor_icms = total(QStringLiteral("Valor ICMS"), QStringLiteral("VALOR_ICMS"), 0, 1);
    edtbase_substituicao_tributaria =
        total(QStringLiteral("Base ST"), QStringLiteral("BASE_SUBSTITUICAO_TRIBUTARIA"), 0, 2);
    edtvalor_substituicao_tributaria =
        total(QStringLiteral("Valor ST"), QStringLiteral("VALOR_SUBSTITUICAO_TRIBUTARIA"), 0, 3);
    edtbase_ipi = total(QStringLiteral("Base IPI"), QStringLiteral("BASE_IPI"), 1, 0);
    edtvalor_ipi = total(QStringLiteral("Valor IPI"), QStringLiteral("VALOR_IPI"), 1, 1);
    edttotal_produto = total(QStringLiteral("Total Produtos"), QStringLiteral("TOTAL_PRODUTO"), 1, 2);
    edttotal = total(QStringLiteral("Total do Pedido"), QStringLiteral("TOTAL"), 1, 3);
    edtquantidade = total(QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE"), 2, 0);
    // Replaces the two-decimal format that total() has just set, as quantities show three
    // decimals. It has to stay after the call that creates the field.
    formatarNumero(edtquantidade, QStringLiteral(",0.000"), QStringLiteral("0.000"));
    edtcubagem = total(QStringLiteral("Cubagem"), QStringLiteral("CUBAGEM"), 2, 1);
    QString exibicao, edicao;
    // The cubage shows as many decimals as the company's parameter says. The mask is built twice
    // because display and editing use different forms of it; the first flag tells them apart.
    const int casas = ParsisEmpresaAtual().inteiro(parsis::colunaPorNome(QStringLiteral("CASAS_DECIMAIS_CUBAGEM")).value());
    MontarMascaraDecimal(casas, true, false, exibicao);
    MontarMascaraDecimal(casas, false, false, edicao);
    formatarNumero(edtcubagem, exibicao, edicao);
    // A plain label and not a bound field: no header column feeds it, and mostrarTotalFrete is
    // called on each load to bring it up to date.
    edttotal_frete_unitario = new QLabel(pagina);
    edttotal_frete_unitario->setObjectName(QStringLiteral("edttotal_frete_unitario"));
    totais->addWidget(rotuloPedido(QStringLiteral("Total Frete"), pagina), 2, 4);
    totais->addWidget(edttotal_frete_unitario, 2, 5);
}

void Tfrmmov_pedido_venda_madereira::montarFinanceiro(QWidget* pagina)
{
    auto* layout = new QVBoxLayout(pagina);
    auto* dias = new QGridLayout;
    layout->addLayout(dias);
    // Sixteen day counts in two rows of eight, bound to DIAS_01 to DIAS_16. For i = 11 the row is
    // 10 / 8 = 1, the caption goes to column (10 % 8) * 2 = 4 and the field to column 5.
    for (int i = 1; i <= 16; ++i) {
        auto* e = new ui::DataLineEdit(pagina);
        const QString coluna = QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0'));
        e->setObjectName(QStringLiteral("edtdias_%1").arg(i, 2, 10, QLatin1Char('0')));
        e->bind(dsquery, coluna);
        e->setMaximumWidth(50);
        e->setAlignment(Qt::AlignRight);
        dias->addWidget(rotuloPedido(QStringLiteral("%1º").arg(i), pagina), (i - 1) / 8, ((i - 1) % 8) * 2);
        dias->addWidget(e, (i - 1) / 8, ((i - 1) % 8) * 2 + 1);
        edtdias << e;
        // Enter on an empty day count (from the second on) goes to the down payment.
        if (i > 1)
            for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
                keys().addAction({tecla, Qt::NoModifier, [this, e] {
                                      const QString t = e->text().trimmed();
                                      // Both an empty field and a 0 end the list of day counts,
                                      // and so does text that does not convert, since toInt gives
                                      // 0 for it. Any other number moves to the next field as
                                      // usual.
                                      if (t.isEmpty() || t.toInt() == 0)
                                          edtvalor_entrada->setFocus(Qt::TabFocusReason);
                                      else
                                          keys().moveFocus(true);
                                  },
                                  false, e});
    }
    auto* form = new QFormLayout;
    layout->addLayout(form);
    // From here the adicionar calls put their fields on this page's form. The matching
    // adicionarEm(nullptr) must follow, or fields added later would land here as well.
    adicionarEm(form);
    edtvalor_entrada = adicionarTexto(QStringLiteral("Valor Entrada"), QStringLiteral("VALOR_ENTRADA"));
    edtvalor_entrada->setObjectName(QStringLiteral("edtvalor_entrada"));
    formatarNumero(edtvalor_entrada, QStringLiteral(",0.00"), QStringLiteral("0.00"));
    edtvalor_entrada->setMaximumWidth(110);
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier, [this] {
                              // Index 2 is the remarks page, the third one added by the
                              // constructor. Inserting or moving a page before it means changing
                              // this number too; otherwise the focus goes to a memo on a page that
                              // is not shown.
                              pc->setCurrentIndex(2);
                              pcobservacoes->setCurrentIndex(0);
                              meobservacao->setFocus(Qt::TabFocusReason);
                          },
                          false, edtvalor_entrada});
    adicionarCobranca(edtbanco, edtinstrucao_cobranca, edtindicador_forma_pagamento);
    adicionarEm(nullptr);
    layout->addStretch();
}

// Adds the bank, collection instruction and payment indicator to the form chosen by the caller's
// last adicionarEm. It is called for the financial page and again for the instalments page, so the
// order has two sets of editors on the same three columns. The reference parameters receive the
// pointers, which keeps the two sets apart; aplicarChaves shows just one of the two pages.
void Tfrmmov_pedido_venda_madereira::adicionarCobranca(ui::DataCodeEdit*& banco, ui::DataCodeEdit*& instrucao,
                                                       ui::DataCodeEdit*& indicador)
{
    CampoReferencia b;
    b.cadastro = cadastros::banco();
    b.coluna = QStringLiteral("BANCO");
    b.rotulo = QStringLiteral("Banco");
    banco = adicionarReferencia(b);
    CampoReferencia i;
    i.cadastro = cadastros::instrucaoCobranca();
    i.coluna = QStringLiteral("INSTRUCAO_COBRANCA");
    i.rotulo = QStringLiteral("Instrução de Cobrança");
    instrucao = adicionarReferencia(i);
    CampoReferencia f;
    f.cadastro = cadastros::indicadorFormaPagamento();
    f.coluna = QStringLiteral("INDICADOR_FORMA_PAGAMENTO");
    f.rotulo = QStringLiteral("Indicador Pagamento");
    f.zeroValido = true;
    f.leAoDigitar = true;
    indicador = adicionarReferencia(f);
}

void Tfrmmov_pedido_venda_madereira::montarObservacoes(QWidget* pagina)
{
    auto* layout = new QVBoxLayout(pagina);
    pcobservacoes = new QTabWidget(pagina);
    pcobservacoes->setObjectName(QStringLiteral("pcobservacoes"));
    pcobservacoes->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(pcobservacoes);
    const auto memo = [this](const QString& titulo, const QString& coluna, const QString& nome) {
        auto* m = new ui::DataMemo(pcobservacoes);
        m->setObjectName(nome);
        m->bind(dsquery, coluna);
        m->setCharCase(ui::CharCase::Upper);
        pcobservacoes->addTab(m, titulo);
        return m;
    };
    meobservacao = memo(QStringLiteral("Observações de Venda"), QStringLiteral("OBSERVACAO"),
                        QStringLiteral("meobservacao"));
    // This memo is bound to OBSERVACAO_PRODUCAO, the very column the assembly instruction dialog
    // edits. A text saved by one is the text the other shows, so a change of column must be made
    // in both.
    meobservacao_producao = memo(QStringLiteral("Observações de Produção"), QStringLiteral("OBSERVACAO_PRODUCAO"),
                                 QStringLiteral("meobservacao_producao"));
    meobservacao_producao->installEventFilter(this);
    // The three remark lines the order's documents print.
    auto* linhas = new QFormLayout;
    layout->addLayout(linhas);
    adicionarEm(linhas);
    // Pointers to the members let the loop fill them by position. For i = 0 the column is
    // OBSERVACAO_01 and the object name edtobservacao_01; the order of this list must follow the
    // column numbers.
    ui::DataLineEdit** campos[] = {&edtobservacao_01, &edtobservacao_02, &edtobservacao_03};
    for (int i = 0; i < 3; ++i) {
        const QString coluna = QStringLiteral("OBSERVACAO_%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        ui::DataLineEdit* e = adicionarTexto(QStringLiteral("Observação %1").arg(i + 1), coluna);
        e->setObjectName(coluna.toLower().prepend(QStringLiteral("edt")));
        e->setMaximumLength(67);
        *campos[i] = e;
    }
    adicionarEm(nullptr);
}

void Tfrmmov_pedido_venda_madereira::montarTransportadora(QWidget* pagina)
{
    auto* form = new QFormLayout(pagina);
    adicionarEm(form);
    CampoReferencia transportadora;
    transportadora.cadastro = cadastros::transportadora();
    transportadora.coluna = QStringLiteral("TRANSPORTADORA");
    transportadora.rotulo = QStringLiteral("Transportadora");
    transportadora.aoSair = [this](const QVariant&) { aplicarTransportadoraDigitada(); };
    transportadora.aoEscolher = [this](const QVariant& c) {
        // The lookup hands the vehicle chosen in TextoPesquisa.
        const int veiculo = (QStringLiteral("0") + TextoPesquisa.trimmed()).toInt();
        db::Query q(*trgeralPedido_, QStringLiteral("SELECT CODIGO_INTERNO, PLACA FROM IT_TRANSPORTADORA_VEICULO "
                                                   "WHERE EMPRESA = :E AND CADASTRO = :C AND CODIGO_INTERNO = :V"));
        trgeralPedido_->ensureActive();
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("C"), c.toInt());
        q.setInt(QStringLiteral("V"), veiculo);
        q.open();
        // The vehicle's internal number and its plate are written as a pair. Setting just one
        // would leave the order pointing to a vehicle of the former carrier beside the new plate,
        // or the reverse.
        definir("TRANSP_CODIGO_INTERNO_PLACA", q.isEmpty() ? QVariant() : q.field(0).value());
        definir("TRANSPORTADORA_PLACA", q.isEmpty() ? QVariant() : q.field(1).value());
        recarregar();
    };
    edttransportadora = adicionarReferencia(transportadora);
    edtplaca = adicionarTexto(QStringLiteral("Placa"), QStringLiteral("TRANSPORTADORA_PLACA"));
    edtplaca->setObjectName(QStringLiteral("edtplaca"));
    edtplaca->setMaximumLength(8);
    edtplaca->setMaximumWidth(90);
    connect(edtplaca, &ui::DataLineEdit::left, this, [this] {
        // A plate typed by hand is no longer the vehicle chosen.
        if (edtplaca->text().trimmed() != placaAoEntrar_.trimmed())
            definir("TRANSP_CODIGO_INTERNO_PLACA", QVariant());
    });
    // eventFilter remembers what the plate and the carrier held on entering; the leaving code
    // needs those values to see whether the user changed anything.
    edtplaca->installEventFilter(this);
    edttransportadora->codeEdit()->installEventFilter(this);
    // Another order shown with the caret in these fields (a step, a lookup)
    // is entered with what it holds; what was typed on the former is no
    // typing on it.
    forgetWithRecord([this] {
        // Taken from the record and not from the editor, so the remembered plate belongs to the
        // order now shown even if the field has not been repainted yet.
        placaAoEntrar_ = query1->field(QStringLiteral("TRANSPORTADORA_PLACA")).asString();
        transportadoraAoEntrar_ = inteiro("TRANSPORTADORA");
        ordemCompraDigitada_ = false;
    });
    // F4: the plates of the order's carrier; nothing chosen empties the plate.
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] {
                          RespostaPesquisa r;
                          {
                              RestaurarTelaAtiva restaurar{windowTitle()};
                              r = PesquisarPlacaTransportadora(inteiro("TRANSPORTADORA"));
                          }
                          definir("TRANSPORTADORA_PLACA", r.texto.trimmed().isEmpty() ? QVariant() : QVariant(r.texto.trimmed()));
                          recarregar();
                          // The chosen plate becomes the value on entering, so leaving the field
                          // does not take it for one typed by hand.
                          placaAoEntrar_ = edtplaca->text();
                          edtplaca->selectAll();
                      },
                      false, edtplaca});
    juntarNaLinha(edttransportadora, edtplaca);

    edtmotorista = new ui::DataCodeEdit(pagina);
    edtmotorista->setObjectName(QStringLiteral("edtmotorista"));
    edtmotorista->bind(dsquery, QStringLiteral("MOTORISTA"));
    // The lookup can change the carrier as well as the driver, because it searches the drivers of
    // all carriers. That is why this field is built by hand with its own lookup instead of through
    // adicionarReferencia, and why the focus text of the carrier is selected afterwards.
    edtmotorista->setLookup([this](ui::Trigger) {
        RespostaPesquisa r;
        {
            RestaurarTelaAtiva restaurar{windowTitle()};
            r = PesquisarCondutorTransportadora(0);
        }
        IndicePesquisaNome.clear();
        // The drivers of every carrier: the carrier comes back in the code and
        // the driver's number in the text.
        if (r.escolheu())
            aplicarMotorista(r.codigo, (QStringLiteral("0") + r.texto.trimmed()).toInt());
        edttransportadora->codeEdit()->selectAll();
    });
    edtmotorista->setOpenRegistration([this] {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmcad_transportadora"), nullptr, true);
        TelaAtual = CodigoTelaSistema(pedidovenda::telaPedido);
    });
    // A typed driver number is read within the order's current carrier, unlike the lookup, which
    // brings its own carrier. An empty field is passed on as driver 0.
    connect(edtmotorista, &ui::DataCodeEdit::left, this,
            [this] {
                aplicarMotorista(inteiro("TRANSPORTADORA"),
                                 (QStringLiteral("0") + edtmotorista->codeEdit()->text().trimmed()).toInt());
            });
    form->addRow(QStringLiteral("Motorista"), edtmotorista);

    CampoReferencia redespacho;
    redespacho.cadastro = cadastros::transportadora();
    redespacho.coluna = QStringLiteral("REDESPACHO");
    redespacho.rotulo = QStringLiteral("Redespacho");
    edtredespacho = adicionarReferencia(redespacho);
    cbredespacho = new ui::DataComboBox(pagina);
    cbredespacho->setObjectName(QStringLiteral("cbredespacho"));
    cbredespacho->setTextItems({QStringLiteral("CIF"), QStringLiteral("FOB")});
    cbredespacho->bind(dsquery, QStringLiteral("TIPO_REDESPACHO"));
    adicionarCampo(QStringLiteral("Tipo"), cbredespacho);
    juntarNaLinha(edtredespacho, cbredespacho);

    CampoReferencia modalidade;
    modalidade.cadastro = cadastros::modalidadeFrete();
    modalidade.coluna = QStringLiteral("MODALIDADE_FRETE");
    modalidade.rotulo = QStringLiteral("Modalidade do Frete");
    modalidade.zeroValido = true;
    modalidade.leAoDigitar = true;
    modalidade.textoPesquisaDescricao = false;
    edtmodalidade_frete = adicionarReferencia(modalidade);

    const auto numero = [this](const QString& rotulo, const QString& coluna, const QString& nome) {
        ui::DataLineEdit* e = adicionarTexto(rotulo, coluna);
        e->setObjectName(nome);
        formatarNumero(e, QStringLiteral(",0.00"), QStringLiteral("0.00"));
        e->setMaximumWidth(110);
        return e;
    };
    edtfrete = numero(QStringLiteral("Frete"), QStringLiteral("VALOR_FRETE"), QStringLiteral("edtfrete"));
    edtseguro = numero(QStringLiteral("Seguro"), QStringLiteral("VALOR_SEGURO"), QStringLiteral("edtseguro"));
    edtdespesa = numero(QStringLiteral("Despesas"), QStringLiteral("VALOR_DESPESA"), QStringLiteral("edtdespesa"));
    juntarNaLinha(edtseguro, edtdespesa);
    juntarNaLinha(edtfrete, edtseguro->parentWidget());
    edtvalor_desconto =
        numero(QStringLiteral("Valor do Desconto"), QStringLiteral("VALOR_DESCONTO"), QStringLiteral("edtvalor_desconto"));
    edtpercentual_desconto = numero(QStringLiteral("% Desconto"), QStringLiteral("PERCENTUAL_DESCONTO"),
                                    QStringLiteral("edtpercentual_desconto"));
    juntarNaLinha(edtvalor_desconto, edtpercentual_desconto);
    edtvolume = numero(QStringLiteral("Volume"), QStringLiteral("VOLUME"), QStringLiteral("edtvolume"));
    edtpeso_bruto = numero(QStringLiteral("Peso Bruto"), QStringLiteral("PESO_BRUTO"), QStringLiteral("edtpeso_bruto"));
    edtpeso_liquido =
        numero(QStringLiteral("Peso Líquido"), QStringLiteral("PESO_LIQUIDO"), QStringLiteral("edtpeso_liquido"));
    edtpeso_metro_cubico =
        numero(QStringLiteral("Peso m³"), QStringLiteral("PESO_METRO_CUBICO"), QStringLiteral("edtpeso_metro_cubico"));
    for (ui::DataLineEdit* e : {edtpeso_bruto, edtpeso_liquido, edtpeso_metro_cubico})
        formatarNumero(e, QStringLiteral(",0.000"), QStringLiteral("0.000"));
    // Joined from the right again, each step taking the box made by the one before, so the row
    // reads volume, gross weight, net weight and weight per cubic metre.
    juntarNaLinha(edtpeso_liquido, edtpeso_metro_cubico);
    juntarNaLinha(edtpeso_bruto, edtpeso_liquido->parentWidget());
    juntarNaLinha(edtvolume, edtpeso_bruto->parentWidget());
    const auto inteiroCarga = [this](const QString& rotulo, const QString& coluna, const QString& nome) {
        ui::DataLineEdit* e = adicionarTexto(rotulo, coluna);
        e->setObjectName(nome);
        // Nine digits at most, which always fits a 32-bit integer column or variable. The
        // validator belongs to the field and is deleted with it.
        e->setValidator(new QIntValidator(0, 999999999, e));
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(110);
        return e;
    };
    edtnumero_carga = inteiroCarga(QStringLiteral("Nº Carga"), QStringLiteral("NUMERO_CARGA"), QStringLiteral("edtnumero_carga"));
    edtnumero_entrega =
        inteiroCarga(QStringLiteral("Nº Entrega"), QStringLiteral("NUMERO_ENTREGA"), QStringLiteral("edtnumero_entrega"));
    juntarNaLinha(edtnumero_carga, edtnumero_entrega);

    CampoReferencia instrucaoFrete;
    instrucaoFrete.cadastro = cadastros::instrucaoCobranca();
    instrucaoFrete.coluna = QStringLiteral("INSTRUCAO_COBRANCA_FRETE");
    instrucaoFrete.rotulo = QStringLiteral("Instrução Frete");
    edtinstrucao_frete = adicionarReferencia(instrucaoFrete);
    edtinstrucao_frete->setObjectName(QStringLiteral("edtinstrucao_frete"));
    edtobservacao_frete = adicionarTexto(QStringLiteral("Obs. Pagamento Frete"), QStringLiteral("OBSERVACAO_FRETE"));
    edtobservacao_frete->setMaximumLength(150);
    adicionarEm(nullptr);
}

void Tfrmmov_pedido_venda_madereira::montarInstrucoesProducao(QWidget* pagina)
{
    auto* grade = new QGridLayout(pagina);
    const auto memo = [this, pagina, grade](const QString& titulo, const QString& coluna, const QString& nome, int l,
                                            int c) {
        auto* m = new ui::DataMemo(pagina);
        m->setObjectName(nome);
        m->bind(dsquery, coluna);
        m->setCharCase(ui::CharCase::Upper);
        // Each block takes two grid rows, the title above its memo: for l = 1 they go to rows 2
        // and 3. The four memos thus form two rows of two.
        grade->addWidget(rotuloPedido(titulo, pagina), l * 2, c);
        grade->addWidget(m, l * 2 + 1, c);
        return m;
    };
    meobs_setor_torno = memo(QStringLiteral("Setor Torno"), QStringLiteral("OBS_SETOR_TORNO"),
                             QStringLiteral("meobs_setor_torno"), 0, 0);
    meobs_setor_acabamento = memo(QStringLiteral("Setor Acabamento"), QStringLiteral("OBS_SETOR_ACABAMENTO"),
                                  QStringLiteral("meobs_setor_acabamento"), 0, 1);
    meobs_setor_montagem = memo(QStringLiteral("Setor Montagem"), QStringLiteral("OBS_SETOR_MONTAGEM"),
                                QStringLiteral("meobs_setor_montagem"), 1, 0);
    meobs_setor_capa = memo(QStringLiteral("Setor Capa"), QStringLiteral("OBS_SETOR_CAPA"),
                            QStringLiteral("meobs_setor_capa"), 1, 1);
}

void Tfrmmov_pedido_venda_madereira::montarEntrega(QWidget* pagina)
{
    auto* form = new QFormLayout(pagina);
    adicionarEm(form);
    edtendereco_entrega = adicionarTexto(QStringLiteral("Endereço"), QStringLiteral("ENDERECO_ENTREGA"));
    edtendereco_entrega->setObjectName(QStringLiteral("edtendereco_entrega"));
    edtendereco_entrega->setMaximumLength(50);
    edtnumero_endereco_entrega = adicionarTexto(QStringLiteral("Número"), QStringLiteral("NUMERO_ENDERECO_ENTREGA"));
    edtnumero_endereco_entrega->setMaximumLength(10);
    juntarNaLinha(edtendereco_entrega, edtnumero_endereco_entrega);
    edtcomplemento_entrega = adicionarTexto(QStringLiteral("Complemento"), QStringLiteral("COMPLEMENTO_ENTREGA"));
    edtcomplemento_entrega->setMaximumLength(150);
    edtbairro_entrega = adicionarTexto(QStringLiteral("Bairro"), QStringLiteral("BAIRRO_ENTREGA"));
    edtbairro_entrega->setMaximumLength(50);
    // The same routine serves a postal code picked in the lookup, with true, and one left in the
    // field, with false, so that it can treat a choice and a mere pass through the field
    // differently.
    edtcep_entrega = AdicionarCampoCep(*this, QStringLiteral("CEP"), QStringLiteral("CEP_ENTREGA"),
                                       [this](const QString& cep) { aplicarCepEntrega(cep, true); });
    edtcep_entrega->setObjectName(QStringLiteral("edtcep_entrega"));
    connect(edtcep_entrega, &ui::DataCodeEdit::left, this,
            [this] { aplicarCepEntrega(edtcep_entrega->codeEdit()->valueText(), false); });
    edtcidade_entrega = adicionarTexto(QStringLiteral("Cidade"), QStringLiteral("CIDADE_ENTREGA"));
    edtestado_entrega = adicionarTexto(QStringLiteral("UF"), QStringLiteral("ESTADO_ENTREGA"));
    for (ui::DataLineEdit* e : {edtcidade_entrega, edtestado_entrega}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    edtestado_entrega->setMaximumWidth(40);
    juntarNaLinha(edtcidade_entrega, edtestado_entrega);
    edtcnpj_cpf_entrega = adicionarTexto(QStringLiteral("CNPJ / CPF"), QStringLiteral("CNPJ_CPF_ENTREGA"));
    edtcnpj_cpf_entrega->setMaximumLength(18);
    adicionarEm(nullptr);
}

// Sets up the instalment grid: its statements, its typing rules, the save of the order on
// entering, the refusal by status and the way out to the freight instruction. The date, day count
// and amount are kept in rows of their own table, keyed by company, order and SEQ.
void Tfrmmov_pedido_venda_madereira::montarVencimentos(QWidget* pagina)
{
    auto* layout = new QVBoxLayout(pagina);
    dbvencimento = new GradeDetalhe(*trquery1, pagina);
    GradeDetalhe* g = dbvencimento;
    g->setObjectName(QStringLiteral("dbvencimento"));
    g->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Vencimento do Pedido ?");
    layout->addWidget(g);
    auto& d = g->dados;
    // The left join keeps instalments that have no collection instruction. The description comes
    // along for display and appears in neither the insert nor the update, so writing it into the
    // record changes nothing in the database.
    d.setSelectSql(QStringLiteral(
        "SELECT V.EMPRESA, V.NUMERO, V.SEQ, V.EMISSAO, V.VENCIMENTO, V.DIAS, V.VALOR, V.INSTRUCAO_COBRANCA, "
        "I.DESCRICAO AS DESCRICAO_INSTRUCAO_COBRANCA FROM IT_PEDIDO_VENDA_VENCIMENTO V "
        "LEFT JOIN INSTRUCAO_COBRANCA I ON I.EMPRESA = V.EMPRESA AND I.CADASTRO = V.INSTRUCAO_COBRANCA "
        "WHERE V.EMPRESA = :EMPRESA AND V.NUMERO = :NUMERO ORDER BY V.EMPRESA, V.NUMERO, V.SEQ"));
    d.setInsertSql(QStringLiteral("INSERT INTO IT_PEDIDO_VENDA_VENCIMENTO (EMPRESA, NUMERO, SEQ, EMISSAO, VENCIMENTO, "
                                  "DIAS, VALOR, INSTRUCAO_COBRANCA) VALUES (:EMPRESA, :NUMERO, :SEQ, :EMISSAO, "
                                  ":VENCIMENTO, :DIAS, :VALOR, :INSTRUCAO_COBRANCA)"));
    // The row is found by the OLD_ values and its key columns are not updated, so an instalment
    // keeps its company, order and SEQ for life.
    d.setModifySql(QStringLiteral("UPDATE IT_PEDIDO_VENDA_VENCIMENTO SET EMISSAO = :EMISSAO, VENCIMENTO = :VENCIMENTO, "
                                  "DIAS = :DIAS, VALOR = :VALOR, INSTRUCAO_COBRANCA = :INSTRUCAO_COBRANCA "
                                  "WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    d.setDeleteSql(QStringLiteral("DELETE FROM IT_PEDIDO_VENDA_VENCIMENTO "
                                  "WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("NUMERO")).setInt(inteiro("NUMERO"));
        // A valid date with a null QTime gives midnight, so the issue date carries no time of day.
        // The setters below build their dates the same way.
        r.field(QStringLiteral("EMISSAO")).setValue(QDateTime(HojeEstacao(), QTime()));
    };
    // The sequence is asked for when the row is written, not when it is opened, so an abandoned
    // new row uses up no number. It is read in trquery1, where instalments of this order not yet
    // committed are visible.
    g->numerarAoGravar(QStringLiteral("SEQ"), [this] {
        return ProximaSeqVencimento(*trquery1, EmpresaAtual, dbvencimento->dados.field(QStringLiteral("NUMERO")).asInt());
    });
    const auto emissao = [this]() {
        const db::Field f = dbvencimento->dados.field(QStringLiteral("EMISSAO"));
        return f.asDate();
    };
    // Applies the outcome of a due date rule: tells its message, if there is one, and writes DIAS
    // and VENCIMENTO together so that the two cannot disagree. A message may come with or without
    // a change, which is why the two are tested apart. The returned value is not used by the
    // setters.
    const auto aplicar = [this](const RegraVencimento& r) -> QVariant {
        if (!r.mensagem.isEmpty())
            MensagemAtencao(r.mensagem);
        auto& v = dbvencimento->dados;
        if (r.altera) {
            v.field(QStringLiteral("DIAS")).setValue(r.dias);
            v.field(QStringLiteral("VENCIMENTO"))
                .setValue(r.vencimento.isNull() ? QVariant() : QVariant(QDateTime(r.vencimento.toDate(), QTime())));
        }
        return QVariant();
    };
    for (const char* data : {"EMISSAO", "VENCIMENTO"})
        d.setUnreadableMessage(QLatin1String(data), MensagemDataVencimentoInvalida);
    d.setValueSetter(QStringLiteral("EMISSAO"), [](db::Field, const db::Typed& t) -> QVariant {
        return t.isNull() ? QVariant() : QVariant(QDateTime(t.date(), QTime()));
    });
    // The rule writes the field itself through aplicar, so the setter returns what the field holds
    // afterwards and not what was typed. Returning the typed date would overwrite the rule's
    // result; when the rule changes nothing, the former date stays.
    d.setValueSetter(QStringLiteral("VENCIMENTO"), [emissao, aplicar](db::Field f, const db::Typed& t) -> QVariant {
        aplicar(RegraDataVencimento(emissao(), t.date()));
        return f.value();
    });
    // The other direction of the same rule: the day count is given as text, so the rule also
    // decides about text that is no number. As with the date, the field's value after aplicar is
    // what counts.
    d.setTextSetter(QStringLiteral("DIAS"), [emissao, aplicar](db::Field f, const QString& t) -> QVariant {
        aplicar(RegraDiasVencimento(emissao(), t));
        return f.value();
    });
    // Code and description are set together: an instruction that is not found empties both. Text
    // such as "7x" does not convert and skips the search, while an empty text converts to 0 and is
    // searched as code 0.
    d.setTextSetter(QStringLiteral("INSTRUCAO_COBRANCA"), [this](db::Field, const QString& t) -> QVariant {
        bool ok = false;
        const int codigo = (QStringLiteral("0") + t.trimmed()).toInt(&ok);
        const auto linha = ok ? BuscarCadastro(*trquery1, cadastros::instrucaoCobranca(), codigo) : std::nullopt;
        dbvencimento->dados.field(QStringLiteral("DESCRICAO_INSTRUCAO_COBRANCA"))
            .setValue(linha ? QVariant(linha->nome) : QVariant());
        return linha ? QVariant(codigo) : QVariant();
    });
    // The issue date is left out of the test because onNewRecord fills it in every new row.
    // Counting it would make a row the user never touched look typed in. A new column with a
    // default value must stay out of this list too.
    g->linhaIntocada = [](const db::RecordSet& r) {
        for (const char* c : {"VENCIMENTO", "DIAS", "VALOR", "INSTRUCAO_COBRANCA"})
            if (!r.field(QString::fromLatin1(c)).isNull())
                return false;
        return true;
    };
    // Instalments carry the order's number, so the order is saved before the grid is entered, and
    // the result of that save is handed to the grid.
    g->aoEntrar = [this] { return gravarPedido(OrigemGravacaoPedido::Grade); };
    // Another station may bill or cancel the order while its instalments
    // are typed here: its save's status rule decides each row.
    g->recusarPeloCabecalho({QStringLiteral("SELECT STATUS FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N"),
                             [this](db::Query& q) {
                                 q.setInt(QStringLiteral("E"), EmpresaAtual);
                                 q.setInt(QStringLiteral("N"), inteiro("NUMERO"));
                             },
                             [this] { return QStringLiteral("Pedido de Venda %1").arg(inteiro("NUMERO")); }},
                            [](const QString& status) {
                                const Parsis& p = ParsisEmpresaAtual();
                                return MotivoNaoAlterarPedido(status, p.PERMITE_ALTERAR_PEDIDO_FATURADO(),
                                                              p.PERMITE_ALTERAR_PEDIDO_PROGRAM());
                            },
                            [this] {
                                // The number is read before the changes are undone, because the
                                // record it comes from may no longer be the same afterwards. The
                                // order is then loaded again, which shows the status the other
                                // station gave it, and the focus returns to the number.
                                const int numero = inteiro("NUMERO");
                                desfazerAlteracoes();
                                carregar(numero);
                                FocarNaPagina(edtnumero);
                            });
    g->definirColunas({
        {QStringLiteral("SEQ"), QStringLiteral("Parcela"), 60, Qt::AlignCenter, {}, {}, {}, true},
        {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 90},
        {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"), 90},
        {QStringLiteral("DIAS"), QStringLiteral("Dias"), 60},
        {QStringLiteral("VALOR"), QStringLiteral("Valor"), 110, {}, QStringLiteral(",0.00"), QStringLiteral("0.00")},
        {QStringLiteral("INSTRUCAO_COBRANCA"), QStringLiteral("Instrução"), 70},
        {QStringLiteral("DESCRICAO_INSTRUCAO_COBRANCA"), QStringLiteral("Descrição da Instrução de Cobrança"), 350, {},
         {}, {}, {}, true},
    });
    g->colunaCodigo(
        QStringLiteral("INSTRUCAO_COBRANCA"),
        [this] {
            PedidoPesquisa p;
            p.modo = QStringLiteral("n");
            p.indiceNome = QStringLiteral("IDXDESCRICAO_INSTRUCAO_COBRANCA");
            // The search starts from the description of the order's own collection instruction,
            // since instalments commonly share it. An empty string returned below means nothing
            // was chosen.
            p.texto = edtinstrucao_cobranca->descriptionText();
            RespostaPesquisa r = PesquisarDaTela(windowTitle(), p, QStringLiteral("Tfrmcons_instrucao_cobranca"));
            return r.escolheu() ? QString::number(r.codigo) : QString();
        },
        [this] {
            RestaurarTelaAtiva restaurar{windowTitle()};
            AbrirFormulario(QStringLiteral("Tfrmcad_instrucao_cobranca"), nullptr, true);
            TelaAtual = CodigoTelaSistema(pedidovenda::telaPedido);
            return QString();
        });
    g->colunasPuladas = {QStringLiteral("DESCRICAO_INSTRUCAO_COBRANCA")};
    // Enter on an empty due date of the new last row leaves the instalments.
    g->colunaSaida = QStringLiteral("VENCIMENTO");
    g->colunaChave = QStringLiteral("VENCIMENTO");

    auto* form = new QFormLayout;
    layout->addLayout(form);
    adicionarEm(form);
    adicionarCobranca(edtbanco_vencimentos, edtinstrucao_vencimentos, edtindicador_pagamento_vencimentos);
    // Both sets of payment fields are bound to the same columns, so the second one gets names of
    // its own to tell the widgets apart.
    edtbanco_vencimentos->setObjectName(QStringLiteral("edtbanco_vencimentos"));
    edtinstrucao_vencimentos->setObjectName(QStringLiteral("edtinstrucao_vencimentos"));
    edtindicador_pagamento_vencimentos->setObjectName(QStringLiteral("edtindicador_pagamento_vencimentos"));
    adicionarEm(nullptr);
    g->destinoSaida = edtinstrucao_frete;
    g->sair = [this] {
        // parentWidget() must be the page itself for this to open it. edtinstrucao_frete stands
        // alone on its row; joining it with another field would put a box in between.
        pc->setCurrentWidget(edtinstrucao_frete->parentWidget());
        FocarNaPagina(edtinstrucao_frete->codeEdit());
    };
    g->colunaSubida = QStringLiteral("SEQ");
    g->destinoSubida = edtindicador_pagamento_vencimentos->codeEdit();
    g->definirTeclas(keys());
}

// Adds the order's own buttons after the base form's, each placed by the one named last in its
// call, then ties them, the links and the function keys to named actions. It runs after the pages
// are built, as several keys here are limited to fields of those pages.
void Tfrmmov_pedido_venda_madereira::montarBotoes()
{
    btnCancelar = adicionarBotao(QStringLiteral("&Cancelar"), QStringLiteral("btnCancelar"), btnExcluir);
    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"), btnCancelar);
    btnliberar = adicionarBotao(QStringLiteral("Liberar"), QStringLiteral("btnliberar"), btnimprimir);
    btnestorno = adicionarBotao(QStringLiteral("Estorno"), QStringLiteral("btnestorno"), btnliberar);
    btninstrucao_montagem =
        adicionarBotao(QStringLiteral("Instrução"), QStringLiteral("btninstrucao_montagem"), btnestorno);
    btndocumento_exportacao =
        adicionarBotao(QStringLiteral("Exportação"), QStringLiteral("btndocumento_exportacao"), btninstrucao_montagem);
    declareAction(QStringLiteral("cancelar"), {[this](ui::Trigger) { btnCancelarClick(); }, btnCancelar});
    // The release is told whether it came from a click on the button or by another way, the one
    // action here for which that makes a difference.
    declareAction(QStringLiteral("liberar"),
                  {[this](ui::Trigger t) { btnliberarClick(t == ui::Trigger::Button); }, btnliberar});
    declareAction(QStringLiteral("estorno"), {[this](ui::Trigger) { btnestornoClick(); }, btnestorno});
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger) { btnimprimirClick(); }, btnimprimir});
    declareAction(QStringLiteral("instrucao"),
                  {[this](ui::Trigger) { btninstrucao_montagemClick(); }, btninstrucao_montagem});
    declareAction(QStringLiteral("exportacao"),
                  {[this](ui::Trigger) { btndocumento_exportacaoClick(); }, btndocumento_exportacao});
    // Starts hidden, and is hidden again by prepararTela and for each new record.
    btndocumento_exportacao->hide();

    auto* linha = new QHBoxLayout;
    lblimportar_orcamento = new QLabel(QStringLiteral("( F11 ) Importar Orçamento"), this);
    lblimportar_orcamento->setObjectName(QStringLiteral("lblimportar_orcamento"));
    lblimportar_orcamento->setText(QStringLiteral("<a href=\"#\">( F11 ) Importar Orçamento</a>"));
    // The import builds the order from what the header holds: the field
    // being typed in is left first, by the label and by F11.
    connect(lblimportar_orcamento, &QLabel::linkActivated, this,
            [this] { runAction(QStringLiteral("importar_orcamento"), ui::Trigger::Button); });
    declareAction(QStringLiteral("importar_orcamento"),
                  {[this](ui::Trigger) { lblimportar_orcamentoClick(); }, nullptr, Qt::Key_F11, true, true});
    lblduplica_registro = new QLabel(QStringLiteral("<a href=\"#\">( F12 ) Duplica Pedido de Venda</a>"), this);
    lblduplica_registro->setObjectName(QStringLiteral("lblduplica_registro"));
    connect(lblduplica_registro, &QLabel::linkActivated, this, [this] { lblduplica_registroClick(); });
    linha->addWidget(pnstatus);
    linha->addWidget(qrlmotivo_cancelamento, 1);
    linha->addWidget(lblimportar_orcamento);
    linha->addWidget(lblduplica_registro);
    // Row 0 puts the status, the cancellation reason and the two links above the header fields,
    // though they are added after them.
    formulario()->insertRow(0, linha);
    declareAction(QStringLiteral("ajuda_teclas"), {[this](ui::Trigger) {
                                                       RestaurarTelaAtiva restaurar{windowTitle()};
                                                       AbrirFormulario(QStringLiteral("Tfrmajuda_tecla_funcao"), nullptr,
                                                                       true);
                                                   },
                                                   nullptr, Qt::Key_F1});
    declareAction(QStringLiteral("duplicar"), {[this](ui::Trigger) { lblduplica_registroClick(); }, nullptr,
                                               Qt::Key_F12, true});

    keys().memoLeftByEnter = [this](QWidget* memo) {
        if (memo == meobservacao) {
            pc->setCurrentWidget(edttransportadora->parentWidget());
            edttransportadora->codeEdit()->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (memo == meobs_setor_capa) {
            pc->setCurrentWidget(edtendereco_entrega->parentWidget());
            edtendereco_entrega->setFocus(Qt::TabFocusReason);
            return true;
        }
        return false;
    };
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier, [this] { edtseguro->setFocus(Qt::TabFocusReason); }, false, edtfrete});
    // Enter on the forwarding type goes on to the production instructions or
    // the due dates when the company uses them, else to the freight value.
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier, [this] {
                              // The page numbers are looked up and not fixed, because
                              // aplicarChaves may have hidden either page. The production
                              // instructions come first when both are in use.
                              const int producao = pc->indexOf(meobs_setor_torno->parentWidget());
                              const int vencimentos = pc->indexOf(dbvencimento->parentWidget());
                              if (pc->isTabVisible(producao)) {
                                  pc->setCurrentIndex(producao);
                                  meobs_setor_torno->setFocus(Qt::TabFocusReason);
                                  ContadorEnter = -2;
                              } else if (pc->isTabVisible(vencimentos)) {
                                  pc->setCurrentIndex(vencimentos);
                                  dbvencimento->setFocus(Qt::TabFocusReason);
                                  ContadorEnter = -2;
                              } else {
                                  edtfrete->setFocus(Qt::TabFocusReason);
                                  ContadorEnter = 0;
                              }
                          },
                          false, cbredespacho});
}

// ---- Switches ------------------------------------------------------------------------

namespace {

// One company switch and what it governs. The fields are given as functions of the screen because
// the table is static and shared, while each open screen has widgets of its own. An empty function
// means the switch governs no field of that kind.
struct ChavePedido {
    const char* parametro;
    // Fields shown while the switch is on (hidden while off), and the
    // reverse; the item grid's columns shown while on.
    std::function<QList<QWidget*>(Tfrmmov_pedido_venda_madereira&)> campos;
    std::function<QList<QWidget*>(Tfrmmov_pedido_venda_madereira&)> camposInversos;
    QStringList colunas;
};

// The switches of the company that show fields and item columns, applied in
// this order.
const std::vector<ChavePedido>& chavesPedido()
{
    using T = Tfrmmov_pedido_venda_madereira;
    // Built at the first call and kept for the program's life, so it may hold no pointer to a
    // widget. UTILIZA_ORCAMENTO_PEDIDO_VENDA shows both kinds of list: switched on, it shows the
    // quote number with its button and hides the discount value; switched off, it does the
    // reverse.
    static const std::vector<ChavePedido> chaves{
        {"USA_OBSERVACAO_IT_PEDIDO_VENDA", {}, {}, {QStringLiteral("OBSERVACAO")}},
        {"UTILIZA_EMBALAGEM_PEDIDO_VENDA", {}, {}, {QStringLiteral("EMBALADO")}},
        {"USA_CUBAGEM_ITENS_PEDIDO_VENDA", {}, {}, {QStringLiteral("CUBAGEM")}},
        {"UTILIZA_TABELA_PRECO_VENDA", [](T& t) { return QList<QWidget*>{t.edttabela_preco_venda}; }, {}, {}},
        {"USA_DESCONTO_ITEM_PEDIDO_VENDA", {}, {}, {QStringLiteral("PERCENTUAL_DESCONTO_01"),
                                                    QStringLiteral("PERCENTUAL_DESCONTO_02")}},
        {"UTILIZA_ORCAMENTO_PEDIDO_VENDA", [](T& t) { return QList<QWidget*>{t.edtnumero_orcamento, t.btnnumero_orcamento}; },
         [](T& t) { return QList<QWidget*>{t.edtvalor_desconto}; }, {}},
        {"UTILIZA_VALOR_FRETE_UNITARIO", [](T& t) { return QList<QWidget*>{t.edttotal_frete_unitario}; }, {},
         {QStringLiteral("VALOR_FRETE")}},
        {"USA_COMPLEMENTO_ITENS_VENDA", {}, {}, {QStringLiteral("COMPLEMENTO_PRODUTO")}},
        {"UTILIZA_VALOR_PEDIDO_IT_PV", {}, {}, {QStringLiteral("VALOR_PEDIDO")}},
        {"UTILIZA_MARCA_PEDIDO_VENDA", [](T& t) { return QList<QWidget*>{t.edtmarca}; }, {}, {}},
        {"UTILIZA_CLIENTE_FINAL_PV", [](T& t) { return QList<QWidget*>{t.edtcliente_final}; }, {}, {}},
    };
    return chaves;
}

// Shows or hides one field together with its caption, the boxes around it and its form row. With
// the brand off and the quote on, their shared box stays; with both off the box is hidden too, and
// the call repeats itself on that box to look at the one outside it. The price table in the outer
// box still keeps the whole row visible if its own switch is on.
void mostrarCampoPedido(QWidget* campo, bool mostrar)
{
    campo->setVisible(mostrar);
    // Its caption goes with it; a row whose fields are all hidden goes too.
    for (QLabel* rotulo : campo->window()->findChildren<QLabel*>())
        if (rotulo->buddy() == campo)
            rotulo->setVisible(mostrar);
    // A box of joined fields whose fields are all hidden is hidden itself.
    QWidget* caixa = campo->parentWidget();
    if (caixa && qobject_cast<QHBoxLayout*>(caixa->layout())) {
        bool algumNaCaixa = false;
        // isHidden tells whether a widget was itself hidden, whereas isVisible would also be false
        // for fields on a page not in front or in a window not yet shown. Labels do not count,
        // since a caption alone is no reason to keep a box.
        for (QWidget* w : caixa->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            algumNaCaixa = algumNaCaixa || (!qobject_cast<QLabel*>(w) && !w->isHidden());
        // Calls itself only when the box's state has to change, which ends the recursion as soon
        // as a box already agrees with its contents.
        if (algumNaCaixa != !caixa->isHidden())
            mostrarCampoPedido(caixa, algumNaCaixa);
    }
    // Climbs from the field to the widget that sits directly in a form layout, passing through the
    // boxes of joined fields. A field placed in no form has no row to hide, and the work ends
    // there.
    QWidget* linha = campo;
    while (linha->parentWidget() && !qobject_cast<QFormLayout*>(linha->parentWidget()->layout()))
        linha = linha->parentWidget();
    auto* form = linha->parentWidget() ? qobject_cast<QFormLayout*>(linha->parentWidget()->layout()) : nullptr;
    if (!form)
        return;
    // A field that is the row itself decides alone. Otherwise the row stays as long as one of its
    // direct children that is no label is not hidden, counting the changes just made above.
    bool algum = linha == campo ? mostrar : false;
    if (linha != campo)
        for (QWidget* w : linha->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            algum = algum || (!qobject_cast<QLabel*>(w) && !w->isHidden());
    form->setRowVisible(linha, algum);
}

} // namespace

// Brings fields, item columns and pages in line with the company's switches. It only shows and
// hides, so a value already stored under a switch that is off stays in the record. A field shared
// by two switches would follow the later entry of chavesPedido.
void Tfrmmov_pedido_venda_madereira::aplicarChaves()
{
    const Parsis& p = ParsisEmpresaAtual();
    const auto ligada = [&p](const char* parametro) { return p.ativo(QString::fromLatin1(parametro)); };
    for (const ChavePedido& c : chavesPedido()) {
        const bool on = ligada(c.parametro);
        if (c.campos)
            for (QWidget* w : c.campos(*this))
                mostrarCampoPedido(w, on);
        if (c.camposInversos)
            for (QWidget* w : c.camposInversos(*this))
                mostrarCampoPedido(w, !on);
    }
    colunasGradeItens();
    // The production instructions page, the due dates against the financial page.
    pc->setTabVisible(pc->indexOf(meobs_setor_torno->parentWidget()), ligada("USA_OBS_PRODUCAO_PEDIDO_VENDA"));
    const bool vencimentos = ligada("USA_VENCIMENTO_PEDIDO_VENDA");
    pc->setTabVisible(pc->indexOf(dbvencimento->parentWidget()), vencimentos);
    // The instalments page and the financial page exclude each other: one switch decides, so
    // exactly one of them is visible and one set of payment fields is in reach.
    pc->setTabVisible(pc->indexOf(edtvalor_entrada->parentWidget()), !vencimentos);
}

// ---- Lifecycle -------------------------------------------------------------------------

int Tfrmmov_pedido_venda_madereira::ProximoNumeroPedido()
{
    return ProximoCodigoCadastro();
}

void Tfrmmov_pedido_venda_madereira::prepararTela()
{
    // The captions of what the save requires; the switches decide two of them.
    for (QWidget* campo : {static_cast<QWidget*>(edtcliente), static_cast<QWidget*>(edtdata_emissao),
                           static_cast<QWidget*>(edtrepresentante), static_cast<QWidget*>(edtnatureza),
                           static_cast<QWidget*>(edtmodalidade_frete)})
        marcarObrigatorio(campo);
    MarcarRotuloObrigatorio(edtordem_compra, ParametroAtivo(QStringLiteral("USA_NUMERO_PEDIDO_ORDEM_COMPRA")));
    MarcarRotuloObrigatorio(edttransportadora, ParametroAtivo(QStringLiteral("TRANSPORTADORA_OBRIGATORIO_PV")));
    // The switches are applied here and not in the constructor, after the required captions are
    // marked. The first page is chosen last, when it is settled which pages are visible.
    aplicarChaves();
    pc->setCurrentIndex(0);
    btndocumento_exportacao->hide();
}

void Tfrmmov_pedido_venda_madereira::iniciarRegistro()
{
    // The order is cleared first, so an import starts from an empty record and not from the one
    // shown before.
    limpar();
    // Opened by a quote's order generation: that quote becomes the new order.
    if (OrcamentoParaPedido > 0 && importarOrcamento) {
        edtcliente->codeEdit()->setFocus(Qt::OtherFocusReason);
        importarOrcamento(OrcamentoParaPedido);
        // The request is used up: without this, the next new order would import the same quote
        // again.
        OrcamentoParaPedido = 0;
    }
}

void Tfrmmov_pedido_venda_madereira::valoresPadrao(db::RecordSet& r)
{
    const QDateTime hoje(HojeEstacao(), QTime());
    r.field(QStringLiteral("EMISSAO")).setValue(hoje);
    r.field(QStringLiteral("DATA_LANCAMENTO")).setValue(hoje);
    // The test covers a call made before montarBotoes has created the button.
    if (btndocumento_exportacao)
        btndocumento_exportacao->hide();
}

void Tfrmmov_pedido_venda_madereira::depoisDeLimpar()
{
    // A new order starts on the first page of each page control, once the
    // number has the focus: no field of a hidden page is left meanwhile.
    pc->setCurrentIndex(0);
    pcobservacoes->setCurrentIndex(0);
}

// Runs when a record is shown, stored or new, and brings all that is not bound to query1 into
// line: the remembered values, the two grids, the status strip, the freight total and the
// customer's data. For a new order the number used is 0 and the remembered values start empty.
// Later rules compare against these values, so a new remembered value must be set here as well.
void Tfrmmov_pedido_venda_madereira::registroCarregado()
{
    // The LAST_ values: as the order was stored (a new order: nothing yet).
    const bool novo = query1->state() == db::DatasetState::Insert;
    ultimo_ = CabecalhoPedido{};
    if (!novo) {
        ultimo_.valorFrete = valor("VALOR_FRETE");
        ultimo_.valorSeguro = valor("VALOR_SEGURO");
        ultimo_.valorDespesa = valor("VALOR_DESPESA");
        ultimo_.valorDesconto = valor("VALOR_DESCONTO");
        ultimo_.percentualDesconto = valor("PERCENTUAL_DESCONTO");
        ultimo_.representante = inteiro("REPRESENTANTE");
    }
    // The stored customer and nature count as already applied, so passing through their fields in
    // an order just opened does not run their rules and change stored data.
    clienteAplicado_ = inteiro("CLIENTE");
    naturezaAplicada_ = texto("NATUREZA_OPERACAO");
    compradorItens_ = novo ? QString() : compradorNaTela();
    naturezaItens_ = novo ? QString() : naturezaAplicada_;
    // A password given for one order must not carry over to the next one shown.
    SenhaLiberada = false;
    // Another order opened: its credit limit stands as it was stored.
    const int numero = novo ? 0 : inteiro("NUMERO");
    // A reload of the same order keeps the limit already checked. With order 120 loaded and read
    // again, nothing changes; on going to order 121, its stored customer and total become the
    // checked ones. A new order has number 0 and always starts with an empty check.
    if (numero == 0 || numero != numeroCarregado_)
        limiteConferido_ = novo ? LimiteConferido{} : LimiteConferido{inteiro("CLIENTE"), valor("TOTAL")};
    // Must come after the comparison above; set earlier, each order would look like a reload of
    // itself.
    numeroCarregado_ = numero;
    reabrirItens();
    if (dbvencimento) {
        dbvencimento->reabrir([numero](db::Query& q) {
            q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            q.setInt(QStringLiteral("NUMERO"), numero);
        });
    }
    const QString status = texto("STATUS");
    pnstatus->setText(status);
    const bool cancelado = status == QLatin1String("Cancelado");
    qrlmotivo_cancelamento->setVisible(cancelado);
    qrlmotivo_cancelamento->setText(cancelado ? texto("MOTIVO_CANCELAMENTO") : QString());
    mostrarTotalFrete();
    naturezaMudou();
    mostrarDadosCliente();
}

void Tfrmmov_pedido_venda_madereira::reabrirItens()
{
    // An item just stored: its grid is current already.
    if (relendoAposItem_)
        return;
    // Number 0 stands for an order not stored yet, so the grid opens on no order's items. The
    // state is tested first because inteiro needs an active record.
    const bool novo = !query1->isActive() || query1->state() == db::DatasetState::Insert;
    const int numero = novo ? 0 : inteiro("NUMERO");
    trquery1->ensureActive();
    dbpedido_venda->reabrir([numero](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("NUMERO"), numero);
    });
    // Once there are items the quote number can no longer be typed over; an order without items
    // leaves the field open.
    edtnumero_orcamento->setReadOnly(!dbpedido_venda->dados.isEmpty());
}

// Writes one line with the customer's address, tax numbers and phone under the customer field. It
// starts from an empty text, so an order without a customer, or with one that is not found, clears
// the line of the former order.
void Tfrmmov_pedido_venda_madereira::mostrarDadosCliente()
{
    const int cliente = inteiro("CLIENTE");
    QString dados;
    if (cliente > 0) {
        trgeralPedido_->ensureActive();
        // In SQL, joining a NULL to a text gives NULL, so without COALESCE one missing part would
        // blank the whole address. A missing part leaves just its separators: with no district the
        // line reads street and number, two dashes, then city and state.
        db::Query q(*trgeralPedido_,
                    QStringLiteral("SELECT TRIM(COALESCE(TRIM(ENDERECO), '') || ' ' || COALESCE(TRIM(NUMERO_ENDERECO), '')) "
                                   "|| ' - ' || COALESCE(TRIM(BAIRRO), '') || ' - ' || COALESCE(TRIM(CIDADE), '') || ' - ' || "
                                   "COALESCE(ESTADO, ''), CNPJ_CPF, IE_RG, FONE FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("C"), cliente);
        q.open();
        if (!q.isEmpty())
            dados = q.field(0).asString().trimmed() + QStringLiteral("   CNPJ/CPF: ") + q.field(1).asString().trimmed() +
                    QStringLiteral("   IE/RG: ") + q.field(2).asString().trimmed() + QStringLiteral("   Fone: ") +
                    q.field(3).asString().trimmed();
    }
    lblcliente_dados->setText(dados);
}

QString Tfrmmov_pedido_venda_madereira::referenciaLog(const QVariant& codigo) const
{
    return QStringLiteral("Nr. Pedido ") + codigo.toString();
}

QString Tfrmmov_pedido_venda_madereira::observacaoLog() const
{
    // Gives the log the customer's name with the code behind it, in the form NAME ( 42 ).
    return edtcliente->descriptionText().trimmed() + QStringLiteral(" ( ") + QString::number(inteiro("CLIENTE")) +
           QStringLiteral(" )");
}

// Handles what has to happen when certain fields receive the focus: remembering the plate and
// carrier, placing the caret and filling default numbers. It consumes no event; each one goes on
// to the base form.
bool Tfrmmov_pedido_venda_madereira::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtplaca && evento->type() == QEvent::FocusIn)
        placaAoEntrar_ = edtplaca->text();
    // Back from a question or the lookup is no new entering.
    if (objeto == edttransportadora->codeEdit() && evento->type() == QEvent::FocusIn && ui::focusMovedByUser(evento))
        transportadoraAoEntrar_ = inteiro("TRANSPORTADORA");
    if (objeto == meobservacao_producao && evento->type() == QEvent::FocusIn && ui::focusMovedByUser(evento))
        // Entering the production remarks goes on after their last character.
        meobservacao_producao->moveCursor(QTextCursor::End);
    if (evento->type() == QEvent::FocusIn && (objeto == edtordem_compra || objeto == edtnumero_ordem_producao)) {
        // Entering fills the default number of these two fields.
        const bool vazio = static_cast<QLineEdit*>(objeto)->text().trimmed().isEmpty();
        // Only an empty field of an order that already has a number is filled. For order 350 the
        // field gets "350", and a number already there is left alone.
        if (vazio && query1->isActive() && inteiro("NUMERO") > 0) {
            if (objeto == edtordem_compra && ParametroAtivo(QStringLiteral("USA_NUMERO_PEDIDO_ORDEM_COMPRA")))
                definir("NUMERO_PEDIDO", QString::number(inteiro("NUMERO")));
            // The two switches work in opposite ways: the purchase order number is filled when its
            // switch is on, the production order number when its switch is off.
            if (objeto == edtnumero_ordem_producao && !ParametroAtivo(QStringLiteral("GERA_PRODUCAO_PEDIDO_VENDA")))
                definir("NUMERO_ORDEM_PRODUCAO", QString::number(inteiro("NUMERO")));
            recarregar();
        }
        // Cleared after the default is filled, so that only what the user types from now on counts
        // when the field is left.
        if (objeto == edtordem_compra)
            ordemCompraDigitada_ = false;
    }
    return TfrmCadastroBase::eventFilter(objeto, evento);
}
