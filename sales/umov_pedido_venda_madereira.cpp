#include "sales/umov_pedido_venda_madereira.h"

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
#include "services/icms.h"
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

namespace {

const QString telaPedido = QStringLiteral("frmmov_pedido_venda");
const QString tituloPedido = QStringLiteral("Pedido de Clientes...");
const QStringList parametrosTransacaoPedido{QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                            QStringLiteral("nowait")};

bool simPedido(const QString& v)
{
    return v.trimmed() == QLatin1String("2");
}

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
    d.mensagemCodigoEmUso = QStringLiteral("O número %1 já estava em uso. O pedido foi gravado com o número %2.");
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
    : TfrmCadastroBase(telaPedido, tituloPedido, declaracaoPedidoVenda(), parent)
{
    trgeralPedido_ = std::make_unique<db::Transaction>(dm->Interbase, parametrosTransacaoPedido);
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
    montarProdutos(pagina(QStringLiteral("Produtos"), QStringLiteral("tsprodutos")));
    montarFinanceiro(pagina(QStringLiteral(" Financeiro "), QStringLiteral("tsfinanceiro")));
    montarObservacoes(pagina(QStringLiteral("Observações"), QStringLiteral("tsobservacoes")));
    montarTransportadora(pagina(QStringLiteral(" Transportadora "), QStringLiteral("tstransportadora")));
    montarInstrucoesProducao(pagina(QStringLiteral("Instruções Produção"), QStringLiteral("tsinstrucao_producao")));
    montarEntrega(pagina(QStringLiteral("Endereço Entrega"), QStringLiteral("tsendereco_entrega")));
    montarVencimentos(pagina(QStringLiteral(" Vencimentos "), QStringLiteral("tsvencimento")));
    montarBotoes();
    montar();
    resize(1340, 700);
}

Tfrmmov_pedido_venda_madereira::~Tfrmmov_pedido_venda_madereira()
{
    NumeroDocumento = 0;
}

// ---- Values of the header --------------------------------------------------------

QString Tfrmmov_pedido_venda_madereira::texto(const char* coluna) const
{
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    return f.isNull() ? QString() : f.asString().trimmed();
}

double Tfrmmov_pedido_venda_madereira::valor(const char* coluna) const
{
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    return f.isNull() ? 0.0 : f.asDouble();
}

int Tfrmmov_pedido_venda_madereira::inteiro(const char* coluna) const
{
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    return f.isNull() ? 0 : f.asInt();
}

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
    edtprevisao_entrega = adicionarTexto(QStringLiteral("Previsão Entrega"), QStringLiteral("PREVISAO_ENTREGA"));
    for (ui::DataLineEdit* e : {edtdata_emissao, edtdata_lancamento, edtprevisao_entrega}) {
        e->setEditMask(QStringLiteral("!99/99/0000;1;_"));
        e->setMaximumWidth(90);
    }
    juntarNaLinha(edtdata_lancamento, edtprevisao_entrega);
    juntarNaLinha(edtdata_emissao, edtdata_lancamento->parentWidget());

    CampoReferencia cliente;
    cliente.cadastro = cadastros::cliente();
    cliente.coluna = QStringLiteral("CLIENTE");
    cliente.rotulo = QStringLiteral("Cliente");
    cliente.aoSair = [this](const QVariant& c) {
        if (c.toInt() != clienteAplicado_)
            aplicarCliente(c.toInt());
    };
    cliente.aoEscolher = [this](const QVariant& c) { aplicarCliente(c.toInt()); };
    edtcliente = adicionarReferencia(cliente);
    connect(edtcliente, &ui::DataCodeEdit::left, this, [this] { verificarLimiteCliente(); });
    lblcliente_dados = new QLabel(this);
    lblcliente_dados->setObjectName(QStringLiteral("lblcliente_dados"));
    formulario()->addRow(QString(), lblcliente_dados);

    edtcontato = adicionarTexto(QStringLiteral("Contato"), QStringLiteral("CONTATO"));
    edtcontato->setMaximumLength(25);
    edtordem_compra = adicionarTexto(QStringLiteral("Ordem de Compra"), QStringLiteral("NUMERO_PEDIDO"));
    edtordem_compra->setObjectName(QStringLiteral("edtordem_compra"));
    edtordem_compra->setMaximumLength(15);
    connect(edtordem_compra, &ui::DataLineEdit::changedByUser, this, [this] { ordemCompraDigitada_ = true; });
    connect(edtordem_compra, &ui::DataLineEdit::left, this, [this] { verificarOrdemCompra(); });
    edtnumero_ordem_producao =
        adicionarTexto(QStringLiteral("Ordem Produção"), QStringLiteral("NUMERO_ORDEM_PRODUCAO"));
    edtnumero_ordem_producao->setObjectName(QStringLiteral("edtnumero_ordem_producao"));
    edtnumero_ordem_producao->setMaximumLength(15);
    juntarNaLinha(edtordem_compra, edtnumero_ordem_producao);
    juntarNaLinha(edtcontato, edtordem_compra->parentWidget());
    edtordem_compra->installEventFilter(this);
    edtnumero_ordem_producao->installEventFilter(this);

    CampoReferencia representante;
    representante.cadastro = cadastros::representanteVenda();
    representante.coluna = QStringLiteral("REPRESENTANTE");
    representante.rotulo = QStringLiteral("Representante");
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
    query1->setTextSetter(QStringLiteral("COMISSAO"), [this](db::Field, const QString& t) -> QVariant {
        bool ok = t.trimmed().isEmpty();
        const double c = ok ? 0.0 : os::parseNumber(t.trimmed(), &ok);
        if (!ok) {
            MensagemAtencao(QStringLiteral("Percentual da Comissão do Representante Inválido. Verifique..."));
            return 0.0;
        }
        const double arredondada = os::roundHalfAway(c, 2);
        return ValidarComissaoRepresentante(texto("NATUREZA_OPERACAO"), arredondada) ? arredondada : 0.0;
    });
    juntarNaLinha(edtrepresentante, edtcomissao);

    CampoReferencia natureza;
    natureza.cadastro = cadastros::naturezaOperacao();
    natureza.coluna = QStringLiteral("NATUREZA_OPERACAO");
    natureza.rotulo = QStringLiteral("Natureza de Operação");
    natureza.tamanhoResposta = 10;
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
    edtnumero_orcamento = adicionarTexto(QStringLiteral("Núm. Orçamento"), QStringLiteral("NUMERO_ORCAMENTO"));
    edtnumero_orcamento->setReadOnly(true);
    edtnumero_orcamento->setMaximumWidth(90);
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
    dbpedido_venda = new QTableView(pagina);
    dbpedido_venda->setObjectName(QStringLiteral("dbpedido_venda"));
    dbpedido_venda->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbpedido_venda->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbpedido_venda->verticalHeader()->hide();
    dbpedido_venda->setMinimumHeight(120);
    layout->addWidget(dbpedido_venda);
    // The items are edited by the item rules; this grid shows what is stored.
    qrit_pedido_venda = std::make_unique<db::Query>(
        *trquery1, QStringLiteral("SELECT SEQ, PRODUTO, DESCRICAO_PRODUTO, UNIDADE_PRODUTO, MEDIDA, LOTE, OBSERVACAO, "
                                  "EMBALADO, QUANTIDADE, VALOR_PEDIDO, VALOR, VALOR_FRETE, PERCENTUAL_DESCONTO_01, "
                                  "PERCENTUAL_DESCONTO_02, TOTAL, NATUREZA_OPERACAO, TRIBUTO, ALIQUOTA_ICMS, VALOR_IPI, "
                                  "CUBAGEM, COMISSAO, COMPLEMENTO_PRODUTO FROM IT_PEDIDO_VENDA "
                                  "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY EMPRESA, NUMERO, SEQ"));

    auto* totais = new QGridLayout;
    layout->addLayout(totais);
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
    formatarNumero(edtquantidade, QStringLiteral(",0.000"), QStringLiteral("0.000"));
    edtcubagem = total(QStringLiteral("Cubagem"), QStringLiteral("CUBAGEM"), 2, 1);
    QString exibicao, edicao;
    const int casas = ParsisEmpresaAtual().inteiro(parsis::colunaPorNome(QStringLiteral("CASAS_DECIMAIS_CUBAGEM")).value());
    MontarMascaraDecimal(casas, true, false, exibicao);
    MontarMascaraDecimal(casas, false, false, edicao);
    formatarNumero(edtcubagem, exibicao, edicao);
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
                                      if (t.isEmpty() || t.toInt() == 0)
                                          edtvalor_entrada->setFocus(Qt::TabFocusReason);
                                      else
                                          keys().moveFocus(true);
                                  },
                                  false, e});
    }
    auto* form = new QFormLayout;
    layout->addLayout(form);
    adicionarEm(form);
    edtvalor_entrada = adicionarTexto(QStringLiteral("Valor Entrada"), QStringLiteral("VALOR_ENTRADA"));
    edtvalor_entrada->setObjectName(QStringLiteral("edtvalor_entrada"));
    formatarNumero(edtvalor_entrada, QStringLiteral(",0.00"), QStringLiteral("0.00"));
    edtvalor_entrada->setMaximumWidth(110);
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier, [this] {
                              pc->setCurrentIndex(2);
                              pcobservacoes->setCurrentIndex(0);
                              meobservacao->setFocus(Qt::TabFocusReason);
                          },
                          false, edtvalor_entrada});
    CampoReferencia banco;
    banco.cadastro = cadastros::banco();
    banco.coluna = QStringLiteral("BANCO");
    banco.rotulo = QStringLiteral("Banco");
    edtbanco = adicionarReferencia(banco);
    CampoReferencia instrucao;
    instrucao.cadastro = cadastros::instrucaoCobranca();
    instrucao.coluna = QStringLiteral("INSTRUCAO_COBRANCA");
    instrucao.rotulo = QStringLiteral("Instrução de Cobrança");
    edtinstrucao_cobranca = adicionarReferencia(instrucao);
    CampoReferencia indicador;
    indicador.cadastro = cadastros::indicadorFormaPagamento();
    indicador.coluna = QStringLiteral("INDICADOR_FORMA_PAGAMENTO");
    indicador.rotulo = QStringLiteral("Indicador Pagamento");
    indicador.zeroValido = true;
    indicador.leAoDigitar = true;
    edtindicador_forma_pagamento = adicionarReferencia(indicador);
    adicionarEm(nullptr);
    layout->addStretch();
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
    meobservacao_producao = memo(QStringLiteral("Observações de Produção"), QStringLiteral("OBSERVACAO_PRODUCAO"),
                                 QStringLiteral("meobservacao_producao"));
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
    edtplaca->installEventFilter(this);
    juntarNaLinha(edttransportadora, edtplaca);

    edtmotorista = new ui::DataCodeEdit(pagina);
    edtmotorista->setObjectName(QStringLiteral("edtmotorista"));
    edtmotorista->bind(dsquery, QStringLiteral("MOTORISTA"));
    edtmotorista->setLookup([this](ui::Trigger) {
        RespostaPesquisa r;
        {
            RestaurarTelaAtiva restaurar{windowTitle()};
            r = PesquisarMotoristaTransportadora(inteiro("TRANSPORTADORA"));
        }
        IndicePesquisaNome.clear();
        if (r.escolheu())
            aplicarMotorista(QString::number(r.codigo));
        edttransportadora->codeEdit()->selectAll();
    });
    edtmotorista->setOpenRegistration([this] {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmcad_transportadora"), nullptr, true);
        TelaAtual = CodigoTelaSistema(telaPedido);
    });
    connect(edtmotorista, &ui::DataCodeEdit::left, this,
            [this] { aplicarMotorista(edtmotorista->codeEdit()->text()); });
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
    for (ui::DataLineEdit* e : {edtpeso_bruto, edtpeso_liquido})
        formatarNumero(e, QStringLiteral(",0.000"), QStringLiteral("0.000"));
    juntarNaLinha(edtpeso_bruto, edtpeso_liquido);
    juntarNaLinha(edtvolume, edtpeso_bruto->parentWidget());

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

void Tfrmmov_pedido_venda_madereira::montarVencimentos(QWidget* pagina)
{
    auto* layout = new QVBoxLayout(pagina);
    dbvencimento = new GradeDetalhe(*trquery1, pagina);
    GradeDetalhe* g = dbvencimento;
    g->setObjectName(QStringLiteral("dbvencimento"));
    g->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Vencimento do Pedido ?");
    layout->addWidget(g);
    auto& d = g->dados;
    d.setSelectSql(QStringLiteral(
        "SELECT V.EMPRESA, V.NUMERO, V.SEQ, V.EMISSAO, V.VENCIMENTO, V.DIAS, V.VALOR, V.INSTRUCAO_COBRANCA, "
        "I.DESCRICAO AS DESCRICAO_INSTRUCAO_COBRANCA FROM IT_PEDIDO_VENDA_VENCIMENTO V "
        "LEFT JOIN INSTRUCAO_COBRANCA I ON I.EMPRESA = V.EMPRESA AND I.CADASTRO = V.INSTRUCAO_COBRANCA "
        "WHERE V.EMPRESA = :EMPRESA AND V.NUMERO = :NUMERO ORDER BY V.EMPRESA, V.NUMERO, V.SEQ"));
    d.setInsertSql(QStringLiteral("INSERT INTO IT_PEDIDO_VENDA_VENCIMENTO (EMPRESA, NUMERO, SEQ, EMISSAO, VENCIMENTO, "
                                  "DIAS, VALOR, INSTRUCAO_COBRANCA) VALUES (:EMPRESA, :NUMERO, :SEQ, :EMISSAO, "
                                  ":VENCIMENTO, :DIAS, :VALOR, :INSTRUCAO_COBRANCA)"));
    d.setModifySql(QStringLiteral("UPDATE IT_PEDIDO_VENDA_VENCIMENTO SET EMISSAO = :EMISSAO, VENCIMENTO = :VENCIMENTO, "
                                  "DIAS = :DIAS, VALOR = :VALOR, INSTRUCAO_COBRANCA = :INSTRUCAO_COBRANCA "
                                  "WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    d.setDeleteSql(QStringLiteral("DELETE FROM IT_PEDIDO_VENDA_VENCIMENTO "
                                  "WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("NUMERO")).setInt(inteiro("NUMERO"));
        r.field(QStringLiteral("EMISSAO")).setValue(QDateTime(HojeEstacao(), QTime()));
    };
    g->numerarAoGravar(QStringLiteral("SEQ"), [this] {
        return ProximaSeqVencimento(*trquery1, EmpresaAtual, dbvencimento->dados.field(QStringLiteral("NUMERO")).asInt());
    });
    const auto emissao = [this]() {
        const db::Field f = dbvencimento->dados.field(QStringLiteral("EMISSAO"));
        return f.isNull() ? QDate() : f.asDate();
    };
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
    d.setTextSetter(QStringLiteral("EMISSAO"), [](db::Field f, const QString& t) -> QVariant {
        const QDate data = QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (data.isValid())
            return QDateTime(data, QTime());
        if (std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); }))
            MensagemAtencao(QStringLiteral("Data não informada ou inválida. Verifique...") + t);
        Q_UNUSED(f);
        return QVariant();
    });
    d.setTextSetter(QStringLiteral("VENCIMENTO"), [emissao, aplicar](db::Field f, const QString& t) -> QVariant {
        aplicar(RegraDataVencimento(emissao(), t));
        return f.value();
    });
    d.setTextSetter(QStringLiteral("DIAS"), [emissao, aplicar](db::Field f, const QString& t) -> QVariant {
        aplicar(RegraDiasVencimento(emissao(), t));
        return f.value();
    });
    d.setTextSetter(QStringLiteral("INSTRUCAO_COBRANCA"), [this](db::Field, const QString& t) -> QVariant {
        bool ok = false;
        const int codigo = (QStringLiteral("0") + t.trimmed()).toInt(&ok);
        const auto linha = ok ? BuscarCadastro(*trquery1, cadastros::instrucaoCobranca(), codigo) : std::nullopt;
        dbvencimento->dados.field(QStringLiteral("DESCRICAO_INSTRUCAO_COBRANCA"))
            .setValue(linha ? QVariant(linha->nome) : QVariant());
        return linha ? QVariant(codigo) : QVariant();
    });
    g->linhaIntocada = [](const db::RecordSet& r) {
        for (const char* c : {"VENCIMENTO", "DIAS", "VALOR", "INSTRUCAO_COBRANCA"})
            if (!r.field(QString::fromLatin1(c)).isNull())
                return false;
        return true;
    };
    g->aoEntrar = [this] { return gravarPedido(OrigemGravacaoPedido::Grade); };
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
            p.texto = edtinstrucao_cobranca->descriptionText();
            RespostaPesquisa r;
            {
                RestaurarTelaAtiva restaurar{windowTitle()};
                r = Pesquisar(p, [] { AbrirFormulario(QStringLiteral("Tfrmcons_instrucao_cobranca"), nullptr, true); });
            }
            return r.escolheu() ? QString::number(r.codigo) : QString();
        },
        [this] {
            RestaurarTelaAtiva restaurar{windowTitle()};
            AbrirFormulario(QStringLiteral("Tfrmcad_instrucao_cobranca"), nullptr, true);
            TelaAtual = CodigoTelaSistema(telaPedido);
            return QString();
        });
    g->colunaDecimal(QStringLiteral("VALOR"));
    g->colunasPuladas = {QStringLiteral("DESCRICAO_INSTRUCAO_COBRANCA")};
    // Enter on an empty due date of the new last row leaves the instalments.
    g->colunaSaida = QStringLiteral("VENCIMENTO");
    g->colunaChave = QStringLiteral("VENCIMENTO");

    auto* form = new QFormLayout;
    layout->addLayout(form);
    adicionarEm(form);
    CampoReferencia banco;
    banco.cadastro = cadastros::banco();
    banco.coluna = QStringLiteral("BANCO");
    banco.rotulo = QStringLiteral("Banco");
    edtbanco_vencimentos = adicionarReferencia(banco);
    edtbanco_vencimentos->setObjectName(QStringLiteral("edtbanco_vencimentos"));
    CampoReferencia instrucao;
    instrucao.cadastro = cadastros::instrucaoCobranca();
    instrucao.coluna = QStringLiteral("INSTRUCAO_COBRANCA");
    instrucao.rotulo = QStringLiteral("Instrução de Cobrança");
    edtinstrucao_vencimentos = adicionarReferencia(instrucao);
    edtinstrucao_vencimentos->setObjectName(QStringLiteral("edtinstrucao_vencimentos"));
    CampoReferencia indicador;
    indicador.cadastro = cadastros::indicadorFormaPagamento();
    indicador.coluna = QStringLiteral("INDICADOR_FORMA_PAGAMENTO");
    indicador.rotulo = QStringLiteral("Indicador Pagamento");
    indicador.zeroValido = true;
    edtindicador_pagamento_vencimentos = adicionarReferencia(indicador);
    edtindicador_pagamento_vencimentos->setObjectName(QStringLiteral("edtindicador_pagamento_vencimentos"));
    adicionarEm(nullptr);
    g->destinoSaida = edtinstrucao_frete;
    g->sair = [this] {
        pc->setCurrentWidget(edtinstrucao_frete->parentWidget());
        FocarNaPagina(edtinstrucao_frete->codeEdit());
    };
    g->colunaSubida = QStringLiteral("SEQ");
    g->destinoSubida = edtindicador_pagamento_vencimentos->codeEdit();
    g->definirTeclas(keys());
}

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
    // Cancelling, releasing and reversing act on the items through the item
    // rules, which come with the item editing; until then they stay off.
    for (QPushButton* b : {btnCancelar, btnliberar, btnestorno})
        b->setEnabled(false);
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger) { btnimprimirClick(); }, btnimprimir});
    declareAction(QStringLiteral("instrucao"),
                  {[this](ui::Trigger) { btninstrucao_montagemClick(); }, btninstrucao_montagem});
    declareAction(QStringLiteral("exportacao"),
                  {[this](ui::Trigger) { btndocumento_exportacaoClick(); }, btndocumento_exportacao});
    btndocumento_exportacao->hide();

    auto* linha = new QHBoxLayout;
    lblimportar_orcamento = new QLabel(QStringLiteral("( F11 ) Importar Orçamento"), this);
    lblimportar_orcamento->setObjectName(QStringLiteral("lblimportar_orcamento"));
    // Importing a quote comes with the quote screens.
    lblimportar_orcamento->setEnabled(false);
    lblduplica_registro = new QLabel(QStringLiteral("<a href=\"#\">( F12 ) Duplica Pedido de Venda</a>"), this);
    lblduplica_registro->setObjectName(QStringLiteral("lblduplica_registro"));
    connect(lblduplica_registro, &QLabel::linkActivated, this, [this] { lblduplica_registroClick(); });
    linha->addWidget(pnstatus);
    linha->addWidget(qrlmotivo_cancelamento, 1);
    linha->addWidget(lblimportar_orcamento);
    linha->addWidget(lblduplica_registro);
    formulario()->insertRow(0, linha);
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
}

// ---- Switches ------------------------------------------------------------------------

namespace {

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
    static const std::vector<ChavePedido> chaves{
        {"USA_OBSERVACAO_IT_PEDIDO_VENDA", {}, {}, {QStringLiteral("OBSERVACAO")}},
        {"UTILIZA_EMBALAGEM_PEDIDO_VENDA", {}, {}, {QStringLiteral("EMBALADO")}},
        {"USA_CUBAGEM_ITENS_PEDIDO_VENDA", {}, {}, {QStringLiteral("CUBAGEM")}},
        {"UTILIZA_TABELA_PRECO_VENDA", [](T& t) { return QList<QWidget*>{t.edttabela_preco_venda}; }, {}, {}},
        {"USA_DESCONTO_ITEM_PEDIDO_VENDA", {}, {}, {QStringLiteral("PERCENTUAL_DESCONTO_01"),
                                                    QStringLiteral("PERCENTUAL_DESCONTO_02")}},
        {"UTILIZA_ORCAMENTO_PEDIDO_VENDA", [](T& t) { return QList<QWidget*>{t.edtnumero_orcamento}; },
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
        for (QWidget* w : caixa->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            algumNaCaixa = algumNaCaixa || (!qobject_cast<QLabel*>(w) && !w->isHidden());
        if (algumNaCaixa != !caixa->isHidden())
            mostrarCampoPedido(caixa, algumNaCaixa);
    }
    QWidget* linha = campo;
    while (linha->parentWidget() && !qobject_cast<QFormLayout*>(linha->parentWidget()->layout()))
        linha = linha->parentWidget();
    auto* form = linha->parentWidget() ? qobject_cast<QFormLayout*>(linha->parentWidget()->layout()) : nullptr;
    if (!form)
        return;
    bool algum = linha == campo ? mostrar : false;
    if (linha != campo)
        for (QWidget* w : linha->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            algum = algum || (!qobject_cast<QLabel*>(w) && !w->isHidden());
    form->setRowVisible(linha, algum);
}

} // namespace

void Tfrmmov_pedido_venda_madereira::aplicarChaves()
{
    const Parsis& p = ParsisEmpresaAtual();
    // The fourth column: complement, measure or lot, or none.
    QString quarta;
    QString tituloQuarta;
    if (p.ativo(QStringLiteral("USA_COMPLEMENTO_PRODUTO"))) {
        quarta = QStringLiteral("MEDIDA");
        tituloQuarta = QStringLiteral("Complemento");
    } else if (p.ativo(QStringLiteral("USA_MEDIDA_ITENS_PEDIDO_VENDA"))) {
        quarta = QStringLiteral("MEDIDA");
        tituloQuarta = QStringLiteral("Medida");
    } else if (p.ativo(QStringLiteral("USA_LOTE_PRODUCAO_VENDA"))) {
        quarta = QStringLiteral("LOTE");
        tituloQuarta = QStringLiteral("Lote");
    }
    colunasItens_ = {{QStringLiteral("SEQ"), QStringLiteral("Seq"), 35},
                     {QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 60},
                     {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Descrição"), 300},
                     {QStringLiteral("UNIDADE_PRODUTO"), QStringLiteral("Un."), 35}};
    if (!quarta.isEmpty())
        colunasItens_.append({quarta, tituloQuarta, quarta == QLatin1String("LOTE") ? 50 : 90});
    const auto ligada = [&p](const char* parametro) { return p.ativo(QString::fromLatin1(parametro)); };
    for (const ChavePedido& c : chavesPedido()) {
        const bool on = ligada(c.parametro);
        if (c.campos)
            for (QWidget* w : c.campos(*this))
                mostrarCampoPedido(w, on);
        if (c.camposInversos)
            for (QWidget* w : c.camposInversos(*this))
                mostrarCampoPedido(w, !on);
        if (on)
            for (const QString& coluna : c.colunas)
                colunasItens_.append({coluna, coluna == QLatin1String("VALOR_FRETE") ? QStringLiteral("Frete")
                                              : coluna == QLatin1String("EMBALADO")  ? QStringLiteral("Embalado")
                                              : coluna == QLatin1String("CUBAGEM")   ? QStringLiteral("Cubagem")
                                              : coluna == QLatin1String("VALOR_PEDIDO")
                                                  ? QStringLiteral("Valor Pedido")
                                              : coluna.startsWith(QLatin1String("PERCENTUAL_DESCONTO"))
                                                  ? QStringLiteral("% Desc.")
                                              : coluna == QLatin1String("COMPLEMENTO_PRODUTO")
                                                  ? QStringLiteral("Complemento do Produto")
                                                  : QStringLiteral("Observação"),
                                      80});
    }
    colunasItens_.append({{QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 80, {}, QStringLiteral(",0.000")},
                          {QStringLiteral("VALOR"), QStringLiteral("Valor"), 90, {}, QStringLiteral(",0.00000")},
                          {QStringLiteral("TOTAL"), QStringLiteral("Total"), 100, {}, QStringLiteral(",0.00")},
                          {QStringLiteral("NATUREZA_OPERACAO"), QStringLiteral("CFOP"), 50},
                          {QStringLiteral("TRIBUTO"), QStringLiteral("CST"), 40},
                          {QStringLiteral("ALIQUOTA_ICMS"), QStringLiteral("% ICMS"), 55, {}, QStringLiteral("0.00")},
                          {QStringLiteral("COMISSAO"), QStringLiteral("% Com."), 55, {}, QStringLiteral("0.00")}});
    // The production instructions page, the due dates against the financial page.
    pc->setTabVisible(pc->indexOf(meobs_setor_torno->parentWidget()), ligada("USA_OBS_PRODUCAO_PEDIDO_VENDA"));
    const bool vencimentos = ligada("USA_VENCIMENTO_PEDIDO_VENDA");
    pc->setTabVisible(pc->indexOf(dbvencimento->parentWidget()), vencimentos);
    pc->setTabVisible(pc->indexOf(edtvalor_entrada->parentWidget()), !vencimentos);
}

// ---- Lifecycle -------------------------------------------------------------------------

int Tfrmmov_pedido_venda_madereira::ProximoNumeroPedido()
{
    return ProximoCodigoCadastro();
}

void Tfrmmov_pedido_venda_madereira::prepararTela()
{
    aplicarChaves();
    pc->setCurrentIndex(0);
    btndocumento_exportacao->hide();
    if (OrcamentoParaPedido > 0 && importarOrcamento) {
        edtcliente->codeEdit()->setFocus(Qt::OtherFocusReason);
        importarOrcamento(OrcamentoParaPedido);
        OrcamentoParaPedido = 0;
    }
}

void Tfrmmov_pedido_venda_madereira::valoresPadrao(db::RecordSet& r)
{
    const QDateTime hoje(HojeEstacao(), QTime());
    r.field(QStringLiteral("EMISSAO")).setValue(hoje);
    r.field(QStringLiteral("DATA_LANCAMENTO")).setValue(hoje);
    if (btndocumento_exportacao)
        btndocumento_exportacao->hide();
}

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
    clienteAplicado_ = inteiro("CLIENTE");
    naturezaAplicada_ = texto("NATUREZA_OPERACAO");
    SenhaLiberada = false;
    reabrirItens();
    if (dbvencimento) {
        const int numero = novo ? 0 : inteiro("NUMERO");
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
    if (edttotal_frete_unitario->isVisibleTo(this)) {
        double frete = 0;
        for (qrit_pedido_venda->first(); !qrit_pedido_venda->eof(); qrit_pedido_venda->next())
            frete += (qrit_pedido_venda->field(QStringLiteral("VALOR_FRETE")).isNull()
                          ? 0.0
                          : qrit_pedido_venda->field(QStringLiteral("VALOR_FRETE")).asDouble()) *
                     (qrit_pedido_venda->field(QStringLiteral("QUANTIDADE")).isNull()
                          ? 0.0
                          : qrit_pedido_venda->field(QStringLiteral("QUANTIDADE")).asDouble());
        edttotal_frete_unitario->setText(os::formatNumber(frete, 2));
    }
    naturezaMudou();
    mostrarDadosCliente();
}

void Tfrmmov_pedido_venda_madereira::reabrirItens()
{
    const bool novo = !query1->isActive() || query1->state() == db::DatasetState::Insert;
    delete modeloItens_;
    modeloItens_ = nullptr;
    qrit_pedido_venda->close();
    trquery1->ensureActive();
    qrit_pedido_venda->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    qrit_pedido_venda->setInt(QStringLiteral("NUMERO"), novo ? 0 : inteiro("NUMERO"));
    qrit_pedido_venda->open();
    modeloItens_ = new ui::DataTableModel(*qrit_pedido_venda, this);
    modeloItens_->setColumns(colunasItens_.isEmpty()
                                 ? QList<ui::ColumnSpec>{{QStringLiteral("SEQ"), QStringLiteral("Seq"), 35},
                                                         {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Descrição"),
                                                          300}}
                                 : colunasItens_);
    modeloItens_->setupView(dbpedido_venda);
}

void Tfrmmov_pedido_venda_madereira::mostrarDadosCliente()
{
    const int cliente = inteiro("CLIENTE");
    QString dados;
    if (cliente > 0) {
        trgeralPedido_->ensureActive();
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
    return edtcliente->descriptionText().trimmed() + QStringLiteral(" ( ") + QString::number(inteiro("CLIENTE")) +
           QStringLiteral(" )");
}

bool Tfrmmov_pedido_venda_madereira::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtplaca && evento->type() == QEvent::FocusIn)
        placaAoEntrar_ = edtplaca->text();
    if (evento->type() == QEvent::FocusIn && (objeto == edtordem_compra || objeto == edtnumero_ordem_producao)) {
        // Entering fills the default number of these two fields.
        const bool vazio = static_cast<QLineEdit*>(objeto)->text().trimmed().isEmpty();
        if (vazio && query1->isActive() && inteiro("NUMERO") > 0) {
            if (objeto == edtordem_compra && ParametroAtivo(QStringLiteral("USA_NUMERO_PEDIDO_ORDEM_COMPRA")))
                definir("NUMERO_PEDIDO", QString::number(inteiro("NUMERO")));
            if (objeto == edtnumero_ordem_producao && !ParametroAtivo(QStringLiteral("GERA_PRODUCAO_PEDIDO_VENDA")))
                definir("NUMERO_ORDEM_PRODUCAO", QString::number(inteiro("NUMERO")));
            recarregar();
        }
        if (objeto == edtordem_compra)
            ordemCompraDigitada_ = false;
    }
    return TfrmCadastroBase::eventFilter(objeto, evento);
}

// ---- Delete ---------------------------------------------------------------------------

bool Tfrmmov_pedido_venda_madereira::podeExcluir()
{
    const QString permite = ParsisEmpresaAtual().texto(parsis::colunaPorNome(QStringLiteral("PERMITE_ALTERAR_PEDIDO_FATURADO")).value());
    const QString motivo = MotivoNaoExcluirPedido(texto("STATUS"), permite.trimmed() != QLatin1String("1"));
    if (motivo.isEmpty())
        return true;
    MensagemAtencao(motivo);
    FocarNaPagina(edtnumero);
    return false;
}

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
    const auto t = [&c](const char* coluna) {
        const db::Field f = c->field(QString::fromLatin1(coluna));
        return f.isNull() ? QString() : f.asString().trimmed();
    };
    const auto v = [&c](const char* coluna) { return c->field(QString::fromLatin1(coluna)).value(); };
    const auto limparCliente = [this] {
        for (const char* coluna :
             {"CLIENTE", "CONTATO", "VENDA_A_CONSUMIDOR_FINAL", "TRANSPORTADORA", "REDESPACHO", "TIPO_REDESPACHO",
              "MODALIDADE_FRETE", "INDICADOR_FORMA_PAGAMENTO", "BANCO", "INSTRUCAO_COBRANCA", "NATUREZA_OPERACAO",
              "TABELA_PRECO_VENDA", "REPRESENTANTE", "CNPJ_CPF_ENTREGA", "ENDERECO_ENTREGA", "NUMERO_ENDERECO_ENTREGA",
              "BAIRRO_ENTREGA", "CEP_ENTREGA", "CIDADE_ENTREGA", "ESTADO_ENTREGA"})
            definir(coluna, QVariant());
        definir("COMISSAO", 0.0);
    };
    if (codigo <= 0 || c->isEmpty() || t("INATIVO") != QLatin1String("1")) {
        if (!c->isEmpty() && t("INATIVO") == QLatin1String("2"))
            MensagemAtencao(QStringLiteral("O Cliente ") + t("NOME") + QStringLiteral("\r") +
                            QStringLiteral("Está configurado como Inativo. Verifique..."));
        if (codigo > 0 || inteiro("CLIENTE") != 0)
            limparCliente();
        clienteAplicado_ = 0;
        naturezaAplicada_.clear();
        recarregar();
        mostrarDadosCliente();
        return;
    }
    const bool incompleto = (t("NATUREZA").isEmpty() && t("TRANSPORTADORA").isEmpty() && t("MODALIDADE_FRETE").isEmpty() &&
                             t("INSTRUCAO_COBRANCA").isEmpty()) ||
                            t("BAIRRO").isEmpty();
    if (incompleto && Confirmar(QStringLiteral("O Cliente informado está com o cadastro incompleto. Deseja alterar o "
                                               "cadastro do mesmo ?"))) {
        ClienteAtual = codigo;
        {
            RestaurarTelaAtiva restaurar{windowTitle()};
            AbrirFormulario(QStringLiteral("Tfrmcad_cliente"), nullptr, true);
        }
        TelaAtual = CodigoTelaSistema(telaPedido);
        // What the register stored is what the order takes.
        trgeralPedido_->commit();
        trgeralPedido_->ensureActive();
        c = ler();
        if (c->isEmpty())
            return;
        edtordem_compra->setFocus(Qt::OtherFocusReason);
    }
    definir("CLIENTE", codigo);
    definir("CONTATO", v("CONTATO"));
    definir("VENDA_A_CONSUMIDOR_FINAL", v("CONSUMIDOR_FINAL"));
    if (!t("TRANSPORTADORA").isEmpty()) {
        for (const char* coluna : {"TRANSPORTADORA", "REDESPACHO", "TIPO_REDESPACHO", "MODALIDADE_FRETE"})
            definir(coluna, v(coluna));
    }
    if (!t("INDICADOR_FORMA_PAGAMENTO").isEmpty())
        definir("INDICADOR_FORMA_PAGAMENTO", v("INDICADOR_FORMA_PAGAMENTO"));
    if (!t("BANCO").isEmpty())
        definir("BANCO", v("BANCO"));
    if (!t("INSTRUCAO_COBRANCA").isEmpty())
        definir("INSTRUCAO_COBRANCA", v("INSTRUCAO_COBRANCA"));
    if (!t("NATUREZA").isEmpty())
        definir("NATUREZA_OPERACAO", t("NATUREZA"));
    definir("TABELA_PRECO_VENDA", v("TABELA_PRECO_VENDA"));
    definir("OBSERVACAO", v("OBSERVACAO_VENDA"));
    definir("OBSERVACAO_PRODUCAO", v("OBSERVACAO_PRODUCAO"));

    // The customer's representative, unless inactive.
    {
        db::Query r(*trgeralPedido_, QStringLiteral("SELECT CADASTRO, INATIVO FROM REPRESENTANTE_VENDA "
                                                   "WHERE EMPRESA = :E AND CADASTRO = :C"));
        r.setInt(QStringLiteral("E"), EmpresaAtual);
        r.setInt(QStringLiteral("C"), c->field(QStringLiteral("VENDEDOR")).isNull()
                                          ? 0
                                          : c->field(QStringLiteral("VENDEDOR")).asInt());
        r.open();
        const bool ativo = !r.isEmpty() && r.field(0).asInt() > 0 &&
                           (r.field(1).isNull() || r.field(1).asString().trimmed() != QLatin1String("2"));
        definir("REPRESENTANTE", ativo ? r.field(0).value() : QVariant());
    }
    AtualizarComissaoPedido();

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
    QString diferenciada = QStringLiteral("0");
    const int linha = dbpedido_venda->currentIndex().isValid() ? dbpedido_venda->currentIndex().row() : 0;
    if (qrit_pedido_venda->isActive() && !qrit_pedido_venda->isEmpty()) {
        qrit_pedido_venda->first();
        for (int i = 0; i < linha && !qrit_pedido_venda->eof(); ++i)
            qrit_pedido_venda->next();
        db::Query p(*trgeralPedido_, QStringLiteral("SELECT USA_ALIQUOTA_DIFERENCIADA FROM PRODUTO "
                                                   "WHERE EMPRESA = :E AND CADASTRO = :P"));
        p.setInt(QStringLiteral("E"), EmpresaAtual);
        p.setInt(QStringLiteral("P"), qrit_pedido_venda->field(QStringLiteral("PRODUTO")).asInt());
        p.open();
        if (!p.isEmpty() && !p.field(0).isNull())
            diferenciada = p.field(0).asString();
    }
    atualizarAliquotaCabecalho(true, diferenciada);
    recarregar();
    if (t("BLOQUEAR_VENDA") == QLatin1String("2"))
        MensagemAtencao(QStringLiteral("Cliente Bloqueado. Motivo: \r\r") + t("MOTIVO_BLOQUEAR_VENDA"));
    if (ParametroAtivo(QStringLiteral("CONSULTAR_HISTORICO_CLIENTE"))) {
        HistoricoClienteAutomatico = true;
        ClienteAtual = codigo;
        {
            RestaurarTelaAtiva restaurar{windowTitle()};
            AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
        }
        HistoricoClienteAutomatico = false;
    }
    ClienteAtual = codigo;
}

bool Tfrmmov_pedido_venda_madereira::verificarLimiteCliente()
{
    const int cliente = (QStringLiteral("0") + edtcliente->codeEdit()->text().trimmed()).toInt();
    if (cliente <= 0)
        return true;
    const QString mensagem = VerificarLimiteCredito(cliente, valor("TOTAL"));
    if (mensagem.isEmpty())
        return true;
    MensagemAtencao(mensagem);
    SenhaLiberada = false;
    if (SolicitarSenhaPrevencao()) {
        SenhaLiberada = true;
        return true;
    }
    definir("CLIENTE", QVariant());
    clienteAplicado_ = 0;
    recarregar();
    edtcliente->codeEdit()->setFocus(Qt::OtherFocusReason);
    return false;
}

void Tfrmmov_pedido_venda_madereira::atualizarAliquotaCabecalho(bool comSimples, const QString& usaAliquotaDiferenciada)
{
    const QString natureza = texto("NATUREZA_OPERACAO");
    bool comIcms = false;
    if (!natureza.isEmpty()) {
        trgeralPedido_->ensureActive();
        db::Query n(*trgeralPedido_, QStringLiteral("SELECT INCIDE_ICMS, CREDITO_DEBITO_ICMS FROM NATUREZA_OPERACAO "
                                                   "WHERE EMPRESA = :E AND CADASTRO = :N"));
        n.setInt(QStringLiteral("E"), EmpresaAtual);
        n.setString(QStringLiteral("N"), natureza);
        n.open();
        comIcms = !n.isEmpty() && (simPedido(n.field(0).asString()) || simPedido(n.field(1).asString()));
    }
    const int cliente = inteiro("CLIENTE");
    const std::optional<double> aliquota =
        AliquotaIcmsCabecalho(comIcms, comSimples && VerificarSimplesNacional(), cliente > 0, [&] {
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
    if (n.isEmpty() || c.isEmpty())
        return true;
    const QString mensagem = MensagemNaturezaCliente(
        natureza.trimmed().toUpper(), c.field(0).asString().trimmed(), c.field(1).asString().trimmed(),
        c.field(2).isNull() ? QString() : c.field(2).asString().trimmed(),
        ParsisEmpresaAtual().texto(parsis::Coluna::ESTADO).trimmed());
    if (mensagem.isEmpty())
        return true;
    MensagemAtencao(mensagem);
    return false;
}

void Tfrmmov_pedido_venda_madereira::aplicarNatureza(const QString& digitado)
{
    const QString codigo = digitado.trimmed().toUpper();
    trgeralPedido_->ensureActive();
    db::Query n(*trgeralPedido_, QStringLiteral("SELECT CADASTRO, GERA_COMISSAO FROM NATUREZA_OPERACAO "
                                               "WHERE EMPRESA = :E AND CADASTRO = :N"));
    n.setInt(QStringLiteral("E"), EmpresaAtual);
    n.setString(QStringLiteral("N"), codigo);
    n.open();
    if (codigo.isEmpty() || n.isEmpty() || !ValidarNaturezaCliente(codigo)) {
        definir("NATUREZA_OPERACAO", QVariant());
    } else {
        definir("NATUREZA_OPERACAO", codigo);
        if (n.field(1).asString().trimmed() == QLatin1String("1"))
            definir("COMISSAO", 0.0);
    }
    naturezaAplicada_ = texto("NATUREZA_OPERACAO");
    atualizarAliquotaCabecalho(false, QStringLiteral("0"));
    recarregar();
    naturezaMudou();
}

void Tfrmmov_pedido_venda_madereira::naturezaMudou()
{
    // The export document belongs to export natures only.
    bool exportacao = false;
    const QString natureza = query1->isActive() ? texto("NATUREZA_OPERACAO") : QString();
    if (!natureza.isEmpty()) {
        trgeralPedido_->ensureActive();
        db::Query n(*trgeralPedido_, QStringLiteral("SELECT NOTA_FISCAL_EXPORTACAO FROM NATUREZA_OPERACAO "
                                                   "WHERE EMPRESA = :E AND CADASTRO = :N"));
        n.setInt(QStringLiteral("E"), EmpresaAtual);
        n.setString(QStringLiteral("N"), natureza);
        n.open();
        exportacao = !n.isEmpty() && simPedido(n.field(0).asString());
    }
    btndocumento_exportacao->setVisible(exportacao);
}

void Tfrmmov_pedido_venda_madereira::aplicarRepresentante()
{
    AtualizarComissaoPedido();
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
    std::optional<double> comissao;
    if (!r.isEmpty())
        comissao = r.field(0).isNull() ? 0.0 : r.field(0).asDouble();
    db::Query n(*trgeralPedido_, QStringLiteral("SELECT GERA_COMISSAO FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :N"));
    n.setInt(QStringLiteral("E"), EmpresaAtual);
    n.setString(QStringLiteral("N"), texto("NATUREZA_OPERACAO"));
    n.open();
    definir("COMISSAO", ComissaoPedidoRepresentante(comissao, !n.isEmpty(),
                                                    n.isEmpty() ? QString() : n.field(0).asString().trimmed()));
}

bool Tfrmmov_pedido_venda_madereira::ValidarComissaoRepresentante(const QString& natureza, double comissao)
{
    trgeralPedido_->ensureActive();
    std::optional<RepresentanteComissao> representante;
    db::Query r(*trgeralPedido_, QStringLiteral("SELECT CADASTRO, NOME, COMISSAO FROM REPRESENTANTE_VENDA "
                                               "WHERE EMPRESA = :E AND CADASTRO = :C"));
    r.setInt(QStringLiteral("E"), EmpresaAtual);
    r.setInt(QStringLiteral("C"), inteiro("REPRESENTANTE"));
    r.open();
    if (!r.isEmpty())
        representante = RepresentanteComissao{r.field(0).asInt(), r.field(1).asString().trimmed(),
                                              r.field(2).isNull() ? 0.0 : r.field(2).asDouble()};
    std::optional<NaturezaComissao> nat;
    db::Query n(*trgeralPedido_, QStringLiteral("SELECT CADASTRO, DESCRICAO, GERA_COMISSAO FROM NATUREZA_OPERACAO "
                                               "WHERE EMPRESA = :E AND CADASTRO = :N"));
    n.setInt(QStringLiteral("E"), EmpresaAtual);
    n.setString(QStringLiteral("N"), natureza.trimmed());
    n.open();
    if (!n.isEmpty())
        nat = NaturezaComissao{n.field(0).asString().trimmed(), n.field(1).asString().trimmed(),
                               n.field(2).isNull() ? QString() : n.field(2).asString().trimmed()};
    const DecisaoComissao d = ::ValidarComissaoRepresentante(representante, nat, comissao);
    switch (d.tipo) {
    case DecisaoComissao::Tipo::Aceita:
        return true;
    case DecisaoComissao::Tipo::Recusada:
        MensagemAtencao(d.mensagem);
        return false;
    case DecisaoComissao::Tipo::Perguntar:
        if (Confirmar(d.mensagem))
            throw ui::SilentAbort();
        return true;
    }
    return true;
}

void Tfrmmov_pedido_venda_madereira::aplicarTransportadoraDigitada()
{
    const int transportadora = inteiro("TRANSPORTADORA");
    if (transportadora <= 0) {
        for (const char* coluna : {"TRANSPORTADORA", "TRANSPORTADORA_PLACA", "TRANSP_CODIGO_INTERNO_PLACA"})
            if (!query1->field(QString::fromLatin1(coluna)).isNull())
                definir(coluna, QVariant());
        recarregar();
        return;
    }
    const int desde = inteiro("TRANSP_CODIGO_INTERNO_PLACA") > 0 ? inteiro("TRANSP_CODIGO_INTERNO_PLACA") : 1;
    trgeralPedido_->ensureActive();
    db::Query q(*trgeralPedido_, QStringLiteral("SELECT FIRST 1 PLACA FROM IT_TRANSPORTADORA_VEICULO "
                                               "WHERE EMPRESA = :E AND CADASTRO = :C AND CODIGO_INTERNO BETWEEN :D AND 999999 "
                                               "ORDER BY CODIGO_INTERNO"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), transportadora);
    q.setInt(QStringLiteral("D"), desde);
    q.open();
    const QString placa = q.isEmpty() ? QString() : q.field(0).asString().trimmed();
    if (placa != texto("TRANSPORTADORA_PLACA") && !query1->field(QStringLiteral("TRANSP_CODIGO_INTERNO_PLACA")).isNull()) {
        definir("TRANSP_CODIGO_INTERNO_PLACA", QVariant());
        recarregar();
    }
}

void Tfrmmov_pedido_venda_madereira::aplicarMotorista(const QString& digitado)
{
    // A driver chosen in the lookup may bring his carrier along.
    int transportadora = inteiro("TRANSPORTADORA");
    int seq = (QStringLiteral("0") + digitado.trimmed()).toInt();
    if (CodigoSelecionado > 0 && !TextoPesquisa.trimmed().isEmpty() && digitado == QString::number(CodigoSelecionado)) {
        transportadora = CodigoSelecionado;
        seq = (QStringLiteral("0") + TextoPesquisa.trimmed()).toInt();
    }
    trgeralPedido_->ensureActive();
    db::Query q(*trgeralPedido_, QStringLiteral("SELECT NOME FROM IT_TRANSPORTADORA_MOTORISTA "
                                               "WHERE EMPRESA = :E AND CADASTRO = :C AND SEQ = :S"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), transportadora);
    q.setInt(QStringLiteral("S"), seq);
    q.open();
    if (q.isEmpty()) {
        definir("MOTORISTA", QVariant());
        edtmotorista->setDescriptionText(QString());
    } else {
        definir("MOTORISTA", seq);
        if (transportadora != inteiro("TRANSPORTADORA"))
            definir("TRANSPORTADORA", transportadora);
        edtmotorista->setDescriptionText(q.field(0).asString().trimmed());
    }
    const QString nome = edtmotorista->descriptionText();
    recarregar();
    edtmotorista->setDescriptionText(nome);
}

void Tfrmmov_pedido_venda_madereira::aplicarClienteFinal()
{
    const int cliente = inteiro("CLIENTE_FINAL");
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
    db::Query q(*trgeralPedido_, QStringLiteral("SELECT CADASTRO, CIDADE, ESTADO FROM CEP WHERE CADASTRO = :C"));
    q.setString(QStringLiteral("C"), cep.trimmed());
    q.open();
    if (q.isEmpty() && escolhido)
        return;
    if (q.isEmpty() && texto("CEP_ENTREGA").isEmpty() && texto("CIDADE_ENTREGA").isEmpty())
        return;
    definir("CEP_ENTREGA", q.isEmpty() ? QVariant() : q.field(0).value());
    definir("CIDADE_ENTREGA", q.isEmpty() ? QVariant() : q.field(1).value());
    definir("ESTADO_ENTREGA", q.isEmpty() ? QVariant() : q.field(2).value());
    recarregar();
}

void Tfrmmov_pedido_venda_madereira::verificarOrdemCompra()
{
    if (!ordemCompraDigitada_)
        return;
    ordemCompraDigitada_ = false;
    const QString numero = edtordem_compra->text().trimmed();
    if (numero.isEmpty())
        return;
    trgeralPedido_->ensureActive();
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
    MensagemAtencao(lista);
}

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
    if (!CampoTextoObrigatorio(f.isNull() ? QString() : f.asString(), rotulo))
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
    const QString status = texto("STATUS");
    if (status == QLatin1String("Cancelado") ||
        (status == QLatin1String("Faturado") && !p.ativo(QStringLiteral("PERMITE_ALTERAR_PEDIDO_FATURADO"))) ||
        (status == QLatin1String("Programado") && !p.ativo(QStringLiteral("PERMITE_ALTERAR_PEDIDO_PROGRAM")))) {
        MensagemAtencao(QStringLiteral("Pedido de Venda ") + status +
                        QStringLiteral(". Impossível alterar o referido Pedido de Venda..."));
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
    const bool geraComissao = !n.isEmpty() && simPedido(n.field(0).asString());
    const bool geraDuplicata = !n.isEmpty() && simPedido(n.field(1).asString());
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
            pc->setCurrentIndex(0);
            dbpedido_venda->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    if ((valor("PESO_BRUTO") > 0 || valor("PESO_LIQUIDO") > 0) && valor("VOLUME") == 0 &&
        !confirmarSeBotao(QStringLiteral("Para informar o peso bruto e o peso líquido, é necessário informar o volume. "
                                         "Deseja informar agora?"),
                          edtvolume))
        return false;
    // The credit limit with the order's total, unless released on this order.
    if (!SenhaLiberada) {
        const QString limite = VerificarLimiteCredito(inteiro("CLIENTE"), valor("TOTAL"));
        if (!limite.isEmpty()) {
            MensagemAtencao(limite);
            if (!SolicitarSenhaPrevencao()) {
                FocarNaPagina(edtcliente->codeEdit());
                return false;
            }
            SenhaLiberada = true;
        }
    }
    return true;
}

void Tfrmmov_pedido_venda_madereira::antesGravar()
{
    // query1BeforePost: the header nature's rate, then the totals moved by
    // the accessory amounts changed since the last post.
    if (!query1->isEditing())
        return;
    QString diferenciada = QStringLiteral("0");
    if (qrit_pedido_venda->isActive() && !qrit_pedido_venda->isEmpty()) {
        qrit_pedido_venda->first();
        trgeralPedido_->ensureActive();
        db::Query p(*trgeralPedido_, QStringLiteral("SELECT USA_ALIQUOTA_DIFERENCIADA FROM PRODUTO "
                                                   "WHERE EMPRESA = :E AND CADASTRO = :P"));
        p.setInt(QStringLiteral("E"), EmpresaAtual);
        p.setInt(QStringLiteral("P"), qrit_pedido_venda->field(QStringLiteral("PRODUTO")).asInt());
        p.open();
        if (!p.isEmpty() && !p.field(0).isNull())
            diferenciada = p.field(0).asString();
    }
    atualizarAliquotaCabecalho(true, diferenciada);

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
    bool baseMove = false;
    {
        trgeralPedido_->ensureActive();
        db::Query n(*trgeralPedido_, QStringLiteral("SELECT INCIDE_ICMS_SUFRAMA, INCIDE_ICMS FROM NATUREZA_OPERACAO "
                                                   "WHERE EMPRESA = :E AND CADASTRO = :N"));
        n.setInt(QStringLiteral("E"), EmpresaAtual);
        n.setString(QStringLiteral("N"), texto("NATUREZA_OPERACAO"));
        n.open();
        baseMove = !n.isEmpty() && !simPedido(n.field(0).asString()) && simPedido(n.field(1).asString()) &&
                   !VerificarSimplesNacional();
    }
    const bool freteNoTotal =
        ParsisEmpresaAtual().texto(parsis::colunaPorNome(QStringLiteral("CALCULO_FRETE_VENDA")).value()).trimmed() !=
        QLatin1String("Destaca apenas o Frete, sem somar no Total dos Produtos");
    AtualizarCabecalhoPedido(c, freteNoTotal, baseMove);
    definir("TOTAL", c.total);
    definir("BASE_ICMS", c.baseIcms);
    definir("QUANTIDADE", c.quantidade);
    if (c.valorSubstituicaoObservacao > 0) {
        definir("OBSERVACAO_02", c.observacao02);
        definir("OBSERVACAO_03", c.observacao03);
    }
    // The quote the order came from follows the order.
    if (inteiro("NUMERO_ORCAMENTO") > 0 && origem_ == OrigemGravacaoPedido::Botao) {
        db::Query o(*trquery1, QStringLiteral("UPDATE ORCAMENTO SET STATUS = 'Vendido' WHERE EMPRESA = :E AND NUMERO = :N"));
        o.setInt(QStringLiteral("E"), EmpresaAtual);
        o.setInt(QStringLiteral("N"), inteiro("NUMERO_ORCAMENTO"));
        o.execute();
    }
    ultimoPendente_ = c;
}

void Tfrmmov_pedido_venda_madereira::aposGravar(const QVariant& codigo)
{
    ultimo_ = ultimoPendente_;
    const int numero = codigo.toInt();
    recalcularItens(numero);
    if (origem_ != OrigemGravacaoPedido::Botao)
        return;
    NumeroDocumento = numero;
    oferecerOrdemProducao(numero);
    if (ParametroAtivo(QStringLiteral("DUPLICA_PEDIDO_VENDA_EMPRESAS")))
        DuplicarPedidoEmpresas(dm->Interbase, EmpresaAtual, numero, true, HojeEstacao());
    trgeralPedido_->ensureActive();
    db::Query n(*trgeralPedido_, QStringLiteral("SELECT P.NATUREZA_OPERACAO, N.NOTA_FISCAL_EXPORTACAO FROM PEDIDO_VENDA P "
                                               "LEFT JOIN NATUREZA_OPERACAO N ON N.EMPRESA = P.EMPRESA AND "
                                               "N.CADASTRO = P.NATUREZA_OPERACAO WHERE P.EMPRESA = :E AND P.NUMERO = :N"));
    trgeralPedido_->commit();
    trgeralPedido_->ensureActive();
    n.setInt(QStringLiteral("E"), EmpresaAtual);
    n.setInt(QStringLiteral("N"), numero);
    n.open();
    if (!n.isEmpty() && simPedido(n.field(1).asString()) &&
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
    // insurance and expenses, stored with the order.
    db::Transaction& tr = *trquery1;
    tr.ensureActive();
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
            return f.isNull() ? 0.0 : f.asDouble();
        };
        for (q.first(); !q.eof(); q.next())
            itens.push_back({q.field(0).asInt(), q.field(1).asInt(), q.field(2).asString().trimmed(),
                             q.field(3).asString().trimmed(), {d("TOTAL"), d("VALOR_FRETE"), d("QUANTIDADE")}});
    }
    if (itens.empty())
        return;
    db::Query h(tr, QStringLiteral("SELECT P.VALOR_FRETE, P.VALOR_SEGURO, P.VALOR_DESPESA, P.TOTAL_PRODUTO, P.CLIENTE, "
                                   "P.VENDA_A_CONSUMIDOR_FINAL, C.ESTADO, E.ESTADO FROM PEDIDO_VENDA P "
                                   "LEFT JOIN CLIENTE C ON C.EMPRESA = P.EMPRESA AND C.CADASTRO = P.CLIENTE "
                                   "LEFT JOIN PARSIS E ON E.EMPRESA = P.EMPRESA "
                                   "WHERE P.EMPRESA = :E AND P.NUMERO = :N"));
    h.setInt(QStringLiteral("E"), EmpresaAtual);
    h.setInt(QStringLiteral("N"), numero);
    h.open();
    const auto hd = [&h](int i) { return h.field(i).isNull() ? 0.0 : h.field(i).asDouble(); };
    std::vector<ItemRateio> rateios;
    for (const Item& i : itens)
        rateios.push_back(i.rateio);
    const std::vector<Rateio> partes = RatearAcessoriosPedido(hd(0), hd(1), hd(2), hd(3), rateios);
    const int cliente = h.field(4).isNull() ? 0 : h.field(4).asInt();
    const QString consumidorFinal = h.field(5).asString().trimmed();
    const QString estadoCliente = h.field(6).asString().trimmed();
    const QString estadoEmpresa = h.field(7).asString().trimmed();
    db::Query atualizar(tr, QStringLiteral("UPDATE IT_PEDIDO_VENDA SET VALOR_FRETE_RATEADO = :F, VALOR_SEGURO_RATEADO = :S, "
                                           "VALOR_DESPESA_RATEADO = :D, ALIQUOTA_ICMS = COALESCE(:A, ALIQUOTA_ICMS) "
                                           "WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :Q"));
    for (std::size_t k = 0; k < itens.size(); ++k) {
        const Item& i = itens[k];
        QVariant aliquota;
        db::Query n(tr, QStringLiteral("SELECT INCIDE_ICMS, CREDITO_DEBITO_ICMS FROM NATUREZA_OPERACAO "
                                       "WHERE EMPRESA = :E AND CADASTRO = :N"));
        n.setInt(QStringLiteral("E"), EmpresaAtual);
        n.setString(QStringLiteral("N"), i.natureza);
        n.open();
        if (cliente > 0 && !n.isEmpty() && (simPedido(n.field(0).asString()) || simPedido(n.field(1).asString()))) {
            db::Query p(tr, QStringLiteral("SELECT USA_ALIQUOTA_DIFERENCIADA, TIPO_TRATAMENTO_ESPECIFICO, "
                                           "IMPORTADO_SEM_SIMILAR_NACIONAL FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P"));
            p.setInt(QStringLiteral("E"), EmpresaAtual);
            p.setInt(QStringLiteral("P"), i.produto);
            p.open();
            const QString origem = i.tributo.left(1);
            const bool importado = origem == QLatin1String("1") || origem == QLatin1String("2") ||
                                   origem == QLatin1String("6") || origem == QLatin1String("7");
            if (estadoCliente != estadoEmpresa && consumidorFinal != QLatin1String("2") &&
                !(!p.isEmpty() && simPedido(p.field(2).asString())) && importado) {
                db::Query a(tr, QStringLiteral("SELECT ALIQ_ICMS_INTER_PROD_IMPORTADO FROM ALIQUOTA_ESTADO "
                                               "WHERE EMPRESA = :E AND ESTADO = :U"));
                a.setInt(QStringLiteral("E"), EmpresaAtual);
                a.setString(QStringLiteral("U"), estadoCliente);
                a.open();
                aliquota = a.isEmpty() || a.field(0).isNull() ? 0.0 : a.field(0).asDouble();
            } else {
                aliquota = BuscarAliquotaIcms(cliente, consumidorFinal, i.natureza,
                                              p.isEmpty() ? QStringLiteral("0") : p.field(0).asString(),
                                              p.isEmpty() || p.field(1).isNull() ? 0 : p.field(1).asInt());
            }
        }
        atualizar.setDouble(QStringLiteral("F"), partes[k].frete);
        atualizar.setDouble(QStringLiteral("S"), partes[k].seguro);
        atualizar.setDouble(QStringLiteral("D"), partes[k].despesa);
        if (aliquota.isValid())
            atualizar.setDouble(QStringLiteral("A"), aliquota.toDouble());
        else
            atualizar.setNull(QStringLiteral("A"));
        atualizar.setInt(QStringLiteral("E"), EmpresaAtual);
        atualizar.setInt(QStringLiteral("N"), numero);
        atualizar.setInt(QStringLiteral("Q"), i.seq);
        atualizar.execute();
        if (aoGravarItem)
            aoGravarItem(tr, i.seq);
    }
    tr.commitRetaining();
}

void Tfrmmov_pedido_venda_madereira::oferecerOrdemProducao(int numero)
{
    if (!ParametroAtivo(QStringLiteral("GERA_PRODUCAO_PEDIDO_VENDA")) ||
        !Confirmar(QStringLiteral("Desejas gerar a Ordem de Produção do Pedido de Venda?")))
        return;
    db::Transaction& tr = *trquery1;
    tr.ensureActive();
    db::Query o(tr, QStringLiteral("SELECT FIRST 1 1 FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N"));
    o.setInt(QStringLiteral("E"), EmpresaAtual);
    o.setInt(QStringLiteral("N"), numero);
    o.open();
    if (!o.isEmpty()) {
        MensagemAtencao(QStringLiteral("Já existe uma Ordem de Produção gerada para esse Pedido de Venda. Verifique..."));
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
    const int numero = query1->state() == db::DatasetState::Insert ? 0 : inteiro("NUMERO");
    {
        ui::LoadingGuard guarda(*dsquery);
        if (query1->isEditing())
            query1->cancel();
    }
    if (!relerPedido(numero))
        return;
    imprimirPedido(numero);
}

void Tfrmmov_pedido_venda_madereira::imprimirPedido(int numero)
{
    const Parsis& p = ParsisEmpresaAtual();
    int ordemProducao = 0;
    {
        trgeralPedido_->ensureActive();
        db::Query q(*trgeralPedido_, QStringLiteral("SELECT NUMERO_ORDEM_PRODUCAO FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("N"), numero);
        q.open();
        if (!q.isEmpty())
            ordemProducao = (QStringLiteral("0") + q.field(0).asString().trimmed()).toInt();
    }
    Tfrmimprimir_dos_cliente hub(this);
    const auto destino = [this] { return PerguntarDestinoRelatorio(false, true, this); };
    NumeroDocumento = numero;
    if (Confirmar(QStringLiteral("Desejas Imprimir o Pedido do Cliente ? "))) {
        destino();
        hub.btnpedido_vendaClick();
        TituloTelaAtiva = windowTitle();
    }
    const bool geraProducao = p.ativo(QStringLiteral("GERA_PRODUCAO_PEDIDO_VENDA"));
    if (!geraProducao && p.ativo(QStringLiteral("IMPRIME_ORDEM_PRODUCAO_PEDIDO")) &&
        Confirmar(QStringLiteral("Desejas Imprimir a Ordem de Produção ? "))) {
        NumeroDocumento = ordemProducao > 0 ? ordemProducao : numero;
        destino();
        hub.btnordem_montagemClick();
        TituloTelaAtiva = windowTitle();
    } else if (geraProducao && ordemProducao > 0 && Confirmar(QStringLiteral("Deseja Imprimir a Ordem de Produção?"))) {
        NumeroDocumento = ordemProducao;
        destino();
        hub.btnordem_producaoClick();
        TituloTelaAtiva = windowTitle();
    }
    if (p.ativo(QStringLiteral("IMPRIME_CHECKLIST_ENGENHARIA")) &&
        Confirmar(QStringLiteral("Desejas Imprimir o Checklist da Engenharia ? "))) {
        NumeroDocumento = numero;
        destino();
        hub.btnchecklist_engenhariaClick();
        TituloTelaAtiva = windowTitle();
    }
    NumeroDocumento = numero;
    hub.btncotacao_transporteClick();
    TituloTelaAtiva = windowTitle();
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
    } catch (const db::Error&) {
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
