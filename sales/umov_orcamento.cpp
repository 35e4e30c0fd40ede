/*
 * Edits a sales quote: a header held in query1 and item rows held in itens_ and mirrored in the
 * dborcamento grid. Typing in a cell changes itens_ and marks the row in linhaEditada_; leaving
 * the row stores it, after the header when the quote is new. Item saves move totals in the stored
 * quote, so these are copied back into the header and the rows read again, while a header save
 * puts the stored items through their own save. ModoCadastro is 0 for a stored quote, which is
 * what steps needing a number test. Other screens receive their data through shared globals set
 * just before they open.
 */
#include "sales/umov_orcamento.h"

#include "frames/cadastros.h"
#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "frames/grade_detalhe.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "frames/usenha.h"
#include "frames/usenha_prevencao.h"
#include "parties/campos_parte.h"
#include "platform/ui/dialogs.h"
#include "printing/uimprimir_dos_cliente.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "services/globais.h"
#include "services/globais_vendas.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/trabalho_parcial.h"
#include "services/udm.h"
#include "sales/importacao_orcamento.h"
#include "sales/regras_item_pedido_venda.h"
#include "sales/regras_pedido_venda.h"
#include "sales/umov_orcamento_importacao_produto_padrao.h"
#include "sales/umov_orcamento_montagem.h"
#include "platform/ui/table_model.h"

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QSignalBlocker>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

namespace {

// Columns of the item grid: the item's column, title and width.
struct ColunaItemOrcamentoTela {
    // Also the column of IT_ORCAMENTO whose text size limits typing in the description, unit and
    // measure cells.
    const char* coluna;
    const char* titulo;
    // Starting width; the description's is worked out again in prepararColunasItens from the
    // columns that are shown.
    int largura;
};
// Entry i describes grid column i. This array, the enum below and the list of texts in
// mostrarLinha must keep the same order and length, 20 entries now; a column added to one alone
// shifts those after it.
const ColunaItemOrcamentoTela kColunasItemOrcamento[] = {
    {"PRODUTO", "Produto", 70},        {"DESCRICAO", "Descrição do Produto", 404}, {"UNIDADE", "UN", 30},
    {"MEDIDA", "Medida", 70},          {"ALTURA", "Altura", 55},                   {"LARGURA", "Largura", 55},
    {"COMPRIMENTO", "Comp.", 54},      {"LUCRO", "Markup", 55},                    {"NATUREZA_OPERACAO", "Natureza", 60},
    {"QUANTIDADE", "Quantidade", 75},  {"VALOR", "Valor", 80},                     {"PERCENTUAL_DESCONTO_01", "% Desc.", 45},
    {"PERCENTUAL_DESCONTO_02", "% Desc.", 45}, {"CLASSIFICACAO_FISCAL", "NCM", 70}, {"TOTAL", "Total", 85},
    {"ALIQUOTA_ICMS", "% ICMS", 50},   {"PERCENTUAL_ICMS_SUBSTITUICAO", "% Subst.", 55},
    {"MVA_SUBSTITUICAO_TRIBUTARIA", "MVA Subst.", 65}, {"PERCENTUAL_REDUCAO_SUBSTITUICAO", "% Red. S.T.", 70},
    {"PREVISAO_ENTREGA", "Data Entrega", 80},
};
// Runs from kItProduto at 0 to kItPrevisao at 19. Code that moves the cursor does arithmetic on
// these values (the next column is coluna + 1), so their order is the order on the screen, not
// just a set of names.
enum ColunaItemOrcamentoIdx {
    kItProduto, kItDescricao, kItUnidade, kItMedida, kItAltura, kItLargura, kItComprimento, kItLucro, kItNatureza,
    kItQuantidade, kItValor, kItDesconto1, kItDesconto2, kItNcm, kItTotal, kItAliquota, kItSubstituicao, kItMva,
    kItReducao, kItPrevisao
};

DeclaracaoCadastro declaracaoOrcamento()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("ORCAMENTO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NOME_CLIENTE");
    d.rotuloDescricao = QStringLiteral("Razão Social / Nome do Cliente");
    d.exigenciaDescricao = QStringLiteral("Cliente do Orçamento");
    d.classeConsulta = QStringLiteral("Tfrmcons_orcamento");
    d.indiceNome = QStringLiteral("IDXEMISSAO_ORCAMENTO");
    d.textoPesquisaDescricao = false;
    d.abreComConsulta = false;
    d.commitRetaining = true;
    // Entering the item grid saves the header and keeps it on the screen.
    d.novoRegistroSomentePeloBotao = true;
    // TOTAL is among the columns moved by the item saves but not in the read-only list below,
    // because antesGravar changes it when the discount changes.
    d.campos = ColunasOrcamento();
    // The item totals are moved by the item saves, never by the header's.
    d.camposLeitura = {QStringLiteral("BASE_ICMS"), QStringLiteral("VALOR_ICMS"), QStringLiteral("DESCONTO_ICMS"),
                       QStringLiteral("BASE_IPI"), QStringLiteral("VALOR_IPI"),
                       QStringLiteral("BASE_SUBSTITUICAO_TRIBUTARIA"), QStringLiteral("VALOR_SUBSTITUICAO_TRIBUTARIA"),
                       QStringLiteral("BASE_SUBSTITUICAO_OBSERVACAO"), QStringLiteral("VALOR_SUBSTITUICAO_OBSERVACAO"),
                       QStringLiteral("TOTAL_PRODUTO"), QStringLiteral("PESO_BRUTO"), QStringLiteral("PESO_LIQUIDO")};
    // A new quote starts with total and discount at 0, the figures antesGravar works from.
    d.padroes = {{QStringLiteral("STATUS"), StatusOrcamentoPendente},
                 {QStringLiteral("VALIDADE"), QStringLiteral("05 Dias")},
                 {QStringLiteral("VENDA_A_CONSUMIDOR_FINAL"), QStringLiteral("1")},
                 {QStringLiteral("TOTAL"), 0.0},
                 {QStringLiteral("VALOR_DESCONTO"), 0.0}};
    return d;
}

// Header columns the item saves move: the item saves write them to the
// stored quote, the header being edited takes them back from there.
const char* const kTotaisMovidosPelosItens[] = {
    "BASE_ICMS", "VALOR_ICMS", "DESCONTO_ICMS", "BASE_IPI", "VALOR_IPI", "BASE_SUBSTITUICAO_TRIBUTARIA",
    "VALOR_SUBSTITUICAO_TRIBUTARIA", "BASE_SUBSTITUICAO_OBSERVACAO", "VALOR_SUBSTITUICAO_OBSERVACAO", "TOTAL_PRODUTO",
    "TOTAL", "PESO_BRUTO", "PESO_LIQUIDO", "VOLUME", "CUBAGEM"};

QString textoCelula(const QTableWidget* t, int linha, int coluna)
{
    const QTableWidgetItem* c = t->item(linha, coluna);
    return c ? c->text().trimmed() : QString();
}

} // namespace

Tfrmmov_orcamento::Tfrmmov_orcamento(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmmov_orcamento"), QStringLiteral("Orçamento de Vendas..."),
                       declaracaoOrcamento(), parent)
{
    edtCadastro->setObjectName(QStringLiteral("edtnumero"));
    if (lbCadastro)
        lbCadastro->setText(QStringLiteral("Número"));
    edtdescricao->setObjectName(QStringLiteral("edtnome_cliente"));

    CampoReferencia cliente;
    cliente.cadastro = cadastros::cliente();
    cliente.coluna = QStringLiteral("CLIENTE");
    cliente.rotulo = QStringLiteral("Cliente");
    // Leaving the field and choosing from the lookup run the same copy. copiarCliente tells an
    // unknown code from an empty field by clienteDigitado_, which eventFilter fills when the focus
    // goes.
    cliente.aoSair = [this](const QVariant& codigo) { copiarCliente(codigo); };
    cliente.aoEscolher = [this](const QVariant& codigo) { copiarCliente(codigo); };
    edtcliente = adicionarReferencia(cliente);
    auto* edtemissao = adicionarTexto(QStringLiteral("Emissão"), QStringLiteral("EMISSAO"), ui::CharCase::Normal);
    auto* edtcontato = adicionarTexto(QStringLiteral("Contato"), QStringLiteral("CONTATO"));
    juntarNaLinha(edtemissao, edtcontato);
    auto* edtendereco = adicionarTexto(QStringLiteral("Endereço"), QStringLiteral("ENDERECO_CLIENTE"));
    auto* edtbairro = adicionarTexto(QStringLiteral("Bairro"), QStringLiteral("BAIRRO_CLIENTE"));
    juntarNaLinha(edtendereco, edtbairro);
    edtcnpj_cpf = adicionarTexto(QStringLiteral("CNPJ / CPF"), QStringLiteral("CNPJ_CPF_CLIENTE"), ui::CharCase::Normal);
    auto* edtie_rg = adicionarTexto(QStringLiteral("Insc.Estadual / RG"), QStringLiteral("IE_RG_CLIENTE"));
    // The postal code: typed, chosen (F4) or registered (F3), it brings its city and state.
    edtcep = AdicionarCampoCep(*this, QStringLiteral("CEP"), QStringLiteral("CEP_CLIENTE"), [this](const QString& cep) {
        CopiarCepTexto(*this, cep, QStringLiteral("CEP_CLIENTE"), QStringLiteral("CIDADE_CLIENTE"),
                       QStringLiteral("ESTADO_CLIENTE"));
    });
    CepTextoAoSair(*this, edtcep, QStringLiteral("CEP_CLIENTE"), QStringLiteral("CIDADE_CLIENTE"),
                   QStringLiteral("ESTADO_CLIENTE"));
    juntarNaLinha(edtcnpj_cpf, edtie_rg);
    juntarNaLinha(edtie_rg, edtcep);
    auto* edtcidade = adicionarTexto(QStringLiteral("Cidade"), QStringLiteral("CIDADE_CLIENTE"));
    edtestado = adicionarTexto(QStringLiteral("UF"), QStringLiteral("ESTADO_CLIENTE"));
    edtestado->setMaxLength(2);
    auto* edtfone = adicionarTexto(QStringLiteral("Fone"), QStringLiteral("FONE_CLIENTE"), ui::CharCase::Normal);
    auto* edtemail = adicionarTexto(QStringLiteral("E-mail"), QStringLiteral("EMAIL"), ui::CharCase::Normal);
    juntarNaLinha(edtcidade, edtestado);
    juntarNaLinha(edtestado, edtfone);
    juntarNaLinha(edtfone, edtemail);
    // eventFilter needs the FocusOut of both edits: one to check the document number, the other to
    // keep the code as typed.
    edtcnpj_cpf->installEventFilter(this);
    edtcliente->codeEdit()->installEventFilter(this);
    // What the save requires besides the buyer's name (the CNPJ/CPF unless abroad).
    for (QWidget* campo : {static_cast<QWidget*>(edtemissao), static_cast<QWidget*>(edtcnpj_cpf),
                           static_cast<QWidget*>(edtcidade), static_cast<QWidget*>(edtestado)})
        marcarObrigatorio(campo);

    CampoReferencia natureza;
    natureza.cadastro = cadastros::naturezaOperacao();
    natureza.coluna = QStringLiteral("NATUREZA_OPERACAO");
    natureza.rotulo = QStringLiteral("Natureza");
    // Also used for aoEscolher, so a nature picked from the lookup passes the same check as a
    // typed one.
    natureza.aoSair = [this](const QVariant& codigo) { conferirNatureza(codigo.toString()); };
    natureza.aoEscolher = natureza.aoSair;
    edtnatureza = adicionarReferencia(natureza);
    edtaliquota_icms = adicionarTexto(QStringLiteral("%  ICMS"), QStringLiteral("ALIQUOTA_ICMS"), ui::CharCase::Normal);
    // Not for typing: the rate comes from AliquotaIcmsOrcamento when the customer is copied, when
    // the header is checked and when an item's nature is applied.
    edtaliquota_icms->setEnabled(false);
    auto* cbvenda_consumidor =
        adicionarMarcador(QStringLiteral("Venda a Consumidor Final"), QStringLiteral("VENDA_A_CONSUMIDOR_FINAL"));
    cbvenda_consumidor->setObjectName(QStringLiteral("cbvenda_consumidor"));
    cbvenda_consumidor->setValues(QStringLiteral("2"), QStringLiteral("1"));
    // Up from the first item goes to the header beside the (read-only) quote rate.
    campoAcimaItens_ = cbvenda_consumidor;
    // Nature, rate and final consumer on one row: the height goes to the items.
    juntarNaLinha(edtnatureza, edtaliquota_icms);
    juntarNaLinha(edtaliquota_icms, cbvenda_consumidor);

    // Builds a combo bound to a header column and names it after that column: STATUS gives
    // "cbstatus". Like the other fields it is added where the form currently stands, so the calls
    // must follow the order wanted on the screen.
    const auto combo = [this](const QString& rotulo, const QString& coluna, const QStringList& itens) {
        auto* c = new ui::DataComboBox(this);
        c->setObjectName(QStringLiteral("cb") + coluna.toLower());
        c->setTextItems(itens);
        c->bind(dsquery, coluna);
        adicionarCampo(rotulo, c);
        return c;
    };
    QStringList status = StatusOrcamentoEscolhiveis();
    status << QStringLiteral("Vendido") << QStringLiteral("Faturado"); // shown when held; set by orders
    cbstatus = combo(QStringLiteral("Status"), QStringLiteral("STATUS"), status);
    edtdata_aprovacao =
        adicionarTexto(QStringLiteral("Data Aprovação"), QStringLiteral("DATA_APROVACAO"), ui::CharCase::Normal);
    auto* edtnumero_pedido =
        adicionarTexto(QStringLiteral("Ordem de Compra"), QStringLiteral("NUMERO_PEDIDO"), ui::CharCase::Normal);
    edtequipamento = adicionarTexto(QStringLiteral("Equipamento"), QStringLiteral("EQUIPAMENTO"));
    edtequipamento->setMaximumLength(50);
    juntarNaLinha(cbstatus, edtdata_aprovacao);
    juntarNaLinha(edtdata_aprovacao, edtnumero_pedido);
    juntarNaLinha(edtnumero_pedido, edtequipamento);
    // adicionarTexto returns only the edit, so its label is found as the one whose buddy it is.
    // The label may not be found, hence the test before hiding it with the field.
    for (QLabel* rotulo : findChildren<QLabel*>())
        if (rotulo->buddy() == edtequipamento)
            lblequipamento = rotulo;
    // Only for a company that quotes for equipment.
    if (!ParametroAtivo(QStringLiteral("USA_EQUIPAMENTO_ORCAMENTO"))) {
        edtequipamento->hide();
        if (lblequipamento)
            lblequipamento->hide();
    }
    auto* cbtipo_st = combo(QStringLiteral("Tipo Substituição Tributária"), QStringLiteral("TIPO_SUBSTITUICAO_TRIBUTARIA"),
                            {QStringLiteral("Nenhuma"), QStringLiteral("Normal"), QStringLiteral("Regime Especial")});
    auto* cbenquadramento = combo(QStringLiteral("Enquadramento Tributário"), QStringLiteral("ENQUADRAMENTO_TRIBUTARIO"),
                                  {QStringLiteral("Lucro Presumido"), QStringLiteral("Lucro Real"),
                                   QStringLiteral("Simples Federal")});
    edtvalor_desconto =
        adicionarTexto(QStringLiteral("Desconto"), QStringLiteral("VALOR_DESCONTO"), ui::CharCase::Normal);
    juntarNaLinha(cbtipo_st, cbenquadramento);
    marcarObrigatorio(cbtipo_st);
    marcarObrigatorio(cbenquadramento);
    juntarNaLinha(cbenquadramento, edtvalor_desconto);
    // The items and the commercial terms on two pages: the item grid takes
    // the room the terms would take.
    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    auto* tsproduto = new QWidget;
    tsproduto->setObjectName(QStringLiteral("tsproduto"));
    auto* tscondicao_pagamento = new QWidget;
    tscondicao_pagamento->setObjectName(QStringLiteral("tscondicao_pagamento"));
    auto* paginaProduto = new QVBoxLayout(tsproduto);
    auto* formularioCondicao = new QFormLayout(tscondicao_pagamento);
    pc->addTab(tsproduto, QStringLiteral(" Produtos "));
    pc->addTab(tscondicao_pagamento, QStringLiteral(" Condições de Pagamento "));
    // The pages take the whole width and the spare height, the item grid with them.
    adicionarAbaixoDoFormulario(pc);
    // Fields added from here on go to the payment terms page, until adicionarEm(nullptr) further
    // down ends it. A field for the main form must not be added between the two.
    adicionarEm(formularioCondicao);
    auto* edtvalidade = adicionarTexto(QStringLiteral("Validade"), QStringLiteral("VALIDADE"));
    auto* edtprazo = adicionarTexto(QStringLiteral("Prazo Entrega"), QStringLiteral("PRAZO_ENTREGA"));
    auto* edtfrete = adicionarTexto(QStringLiteral("Frete"), QStringLiteral("FRETE"));
    auto* edtcondicao = adicionarTexto(QStringLiteral("Cond. Pagamento"), QStringLiteral("CONDICAO_PAGAMENTO"));
    edtcondicao_pagamento = edtcondicao;
    juntarNaLinha(edtvalidade, edtprazo);
    juntarNaLinha(edtprazo, edtfrete);
    juntarNaLinha(edtfrete, edtcondicao);
    auto* meobservacao = adicionarMemo(QStringLiteral("Observações"), QStringLiteral("OBSERVACAO"));
    meobservacao->setCharCase(ui::CharCase::Upper);
    meobservacao->setMaximumHeight(80);

    dborcamento = new QTableWidget(0, static_cast<int>(std::size(kColunasItemOrcamento)), this);
    dborcamento->setObjectName(QStringLiteral("dborcamento"));
    // A header row and several item rows.
    dborcamento->setMinimumHeight(dborcamento->horizontalHeader()->sizeHint().height() +
                                  4 * dborcamento->verticalHeader()->defaultSectionSize());
    // The filter saves the header when the grid takes the focus and handles the Left and Up keys.
    dborcamento->installEventFilter(this);
    // Quantity, value and discounts take "." as the decimal comma.
    auto* decimais = new ui::DecimalCommaDelegate(dborcamento);
    decimais->setColumns({kItQuantidade, kItValor, kItDesconto1, kItDesconto2});
    dborcamento->setItemDelegate(decimais);
    // A double click opens the item's assembly, not the cell's editor.
    dborcamento->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::SelectedClicked);
    // Opens only an item that already has an assembly. The first choice of one goes through
    // escolherProduto when the product is entered.
    connect(dborcamento, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) {
        if (linha >= 0 && linha < itens_.size() && itens_[linha].produtoMontagem > 0)
            AbrirMontagemItem(linha);
    });
    paginaProduto->addWidget(dborcamento, 1);
    // Below the grid, the item's detail beside the quote's totals.
    auto* rodape = new QWidget(this);
    auto* rodapeLayout = new QHBoxLayout(rodape);
    rodapeLayout->setContentsMargins(0, 0, 0, 0);
    auto* detalhe = new QVBoxLayout;
    detalhe->setSpacing(2);
    auto* rotuloDetalhe = new QLabel(QStringLiteral("Observações/Detalhamento do Produto:"), rodape);
    meobservacao_produto = new QPlainTextEdit(rodape);
    meobservacao_produto->setObjectName(QStringLiteral("meobservacao_produto"));
    meobservacao_produto->setMaximumHeight(44);
    meobservacao_produto->installEventFilter(this);
    rotuloDetalhe->setBuddy(meobservacao_produto);
    detalhe->addWidget(rotuloDetalhe);
    detalhe->addWidget(meobservacao_produto);
    rodapeLayout->addLayout(detalhe, 1);
    lbltotais = new QLabel(rodape);
    lbltotais->setObjectName(QStringLiteral("lbltotais"));
    lbltotais->setWordWrap(true); // the totals take several lines beside the detail
    rodapeLayout->addWidget(lbltotais, 1);
    paginaProduto->addWidget(rodape);
    adicionarEm(nullptr);
    prepararColunasItens();
    // Runs on each cursor move. Going from row 2 to row 3 stores row 2 only if it is the one
    // marked in linhaEditada_, so walking through untouched rows writes nothing. Code that moves
    // the cursor or changes the row count sets carregandoItens_ first, or its own moves would
    // store rows.
    connect(dborcamento, &QTableWidget::currentCellChanged, this, [this](int linha, int coluna, int anterior, int) {
        if (carregandoItens_)
            return;
        if (anterior != linha && anterior >= 0 && linhaEditada_ == anterior)
            gravarItemLinha(anterior);
        // Columns that only show pass the selection on.
        if (linha >= 0 && (coluna == kItNcm || coluna == kItTotal || dborcamento->isColumnHidden(coluna))) {
            // From the NCM column (13) the search passes the total (14) and lands on the ICMS rate
            // (15). When no column is left to the right, the cursor stays where it is.
            int proxima = coluna + 1;
            while (proxima < dborcamento->columnCount() &&
                   (proxima == kItNcm || proxima == kItTotal || dborcamento->isColumnHidden(proxima)))
                ++proxima;
            // Deferred to the event loop so the cursor is not moved again from inside its own
            // change signal.
            if (proxima < dborcamento->columnCount())
                QTimer::singleShot(0, dborcamento, [this, linha, coluna, proxima] {
                    // Not when the cursor went elsewhere meanwhile (back to a refused cell).
                    if (dborcamento->currentRow() == linha && dborcamento->currentColumn() == coluna)
                        dborcamento->setCurrentCell(linha, proxima);
                });
        }
        mostrarDetalhamento();
    });
    // itemChanged also fires when mostrarLinha writes a cell; without the flag each redraw would
    // be taken for typing and calculate the row again.
    connect(dborcamento, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* celula) {
        if (carregandoItens_)
            return;
        itemDigitado(celula->row(), celula->column(), celula->text());
    });
    // A new row at the end of the grid, after a row with its product.
    const auto abaixo = [this](int coluna) {
        // With no current row linha is -1, so linha + 1 is 0: the cursor goes to the first row if
        // there is one, and otherwise a first item is started.
        const int linha = dborcamento->currentRow();
        if (linha + 1 < dborcamento->rowCount()) {
            dborcamento->setCurrentCell(linha + 1, coluna);
            return;
        }
        if (linha >= 0 && (linha >= itens_.size() || itens_[linha].produto <= 0))
            return;
        novoItem();
    };
    keys().addAction({Qt::Key_Down, Qt::NoModifier, [this, abaixo] { abaixo(dborcamento->currentColumn()); }, false,
                      dborcamento});
    // Enter goes along the row as Tab does, and past its last column down to
    // the next row's first; on the quantity of a row without product the
    // items are done: on to the payment terms.
    AoEnterNaGrade(this, dborcamento, [this, abaixo] {
        const int linha = dborcamento->currentRow();
        const int coluna = dborcamento->currentColumn();
        if (coluna == kItQuantidade && (linha < 0 || linha >= itens_.size() || itens_[linha].produto <= 0)) {
            focar(edtcondicao_pagamento);
            return;
        }
        // Only hidden columns are skipped here. If the next one is the NCM or the total, the
        // cursor handler above passes it on.
        int proxima = coluna + 1;
        while (proxima < dborcamento->columnCount() && dborcamento->isColumnHidden(proxima))
            ++proxima;
        if (proxima < dborcamento->columnCount())
            dborcamento->setCurrentCell(linha, proxima);
        else
            abaixo(kItProduto);
    });
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dborcamento});
    keys().addAction({Qt::Key_F4, Qt::NoModifier,
                      [this] { pesquisarItem(dborcamento->currentRow(), dborcamento->currentColumn()); }, false,
                      dborcamento});
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] {
                          if (dborcamento->currentColumn() != kItProduto)
                              return;
                          // Lives until the lambda ends, so the product form opens and returns
                          // within its scope.
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcad_produto"), this, true);
                      },
                      false, dborcamento});
    keys().addAction({Qt::Key_Delete, Qt::NoModifier, [this] {
                          // Not while a cell's editor has the key.
                          if (QApplication::focusWidget() == dborcamento)
                              excluirItemLinha(dborcamento->currentRow());
                      },
                      true, dborcamento});

    btnexcluir_item = adicionarBotao(QStringLiteral("Excluir Item"), QStringLiteral("btnexcluir_item"), btnExcluir);
    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"), btnexcluir_item);
    btngerar_pedido = adicionarBotao(QStringLiteral("Gerar &Pedido"), QStringLiteral("btngerar_pedido"), btnimprimir);
    lblduplicar = adicionarBotao(QStringLiteral("Duplicar Registro (F11)"), QStringLiteral("lblduplicar"), btngerar_pedido);
    connect(btnexcluir_item, &QPushButton::clicked, this, [this] { excluirItemLinha(dborcamento->currentRow()); });
    connect(btngerar_pedido, &QPushButton::clicked, this, [this] { gerarPedido(); });
    connect(btnimprimir, &QPushButton::clicked, this, [this] { imprimir(); });
    connect(lblduplicar, &QPushButton::clicked, this, [this] { duplicar(); });
    keys().addAction({Qt::Key_F11, Qt::NoModifier, [this] { duplicar(); }, true, {}});
    montar();
    // The header's change check leaves out the totals the item saves move:
    // those saves are this screen's own, not another station's.
    QStringList comparadas{QStringLiteral("EMPRESA"), QStringLiteral("NUMERO")};
    // Keeps the columns a user edits in the comparison: ESTADO_CLIENTE stays in, TOTAL and VOLUME
    // are left out.
    for (const QString& coluna : ColunasOrcamento())
        if (std::none_of(std::begin(kTotaisMovidosPelosItens), std::end(kTotaisMovidosPelosItens),
                         [&coluna](const char* total) { return coluna == QLatin1String(total); }))
            comparadas << coluna;
    query1->setRefreshSql(QStringLiteral("SELECT %1 FROM ORCAMENTO WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO")
                              .arg(comparadas.join(QStringLiteral(", "))));
    resize(1100, 700);
}

Tfrmmov_orcamento::~Tfrmmov_orcamento() = default;

// imprimirOrcamento, duplicar, gerarPedido and the loading of the items take a number of 0 or
// below as no stored quote.
int Tfrmmov_orcamento::numeroNaTela() const
{
    return query1->field(QStringLiteral("NUMERO")).asInt();
}

// A snapshot of the header for the rule functions, later changes to query1 not included. Null
// columns are left out instead of inserted empty, and the two dates go in as QDate, which
// verificarCampos reads with toDate. The stored nature, discount and status travel along so that
// the rules can compare old with new.
CabecalhoOrcamento Tfrmmov_orcamento::cabecalhoNaTela() const
{
    CabecalhoOrcamento c;
    c.valores.insert(QStringLiteral("EMPRESA"), EmpresaAtual);
    c.valores.insert(QStringLiteral("NUMERO"), numeroNaTela());
    for (const QString& col : ColunasOrcamento()) {
        const db::Field f = query1->field(col);
        if (!f.isNull())
            c.valores.insert(col, col == QLatin1String("EMISSAO") || col == QLatin1String("DATA_APROVACAO")
                                      ? QVariant(f.asDate())
                                      : f.value());
    }
    c.lastNaturezaOperacao = lastNatureza_;
    c.lastValorDesconto = lastDesconto_;
    c.statusGuardado = statusGuardado_;
    return c;
}

// A code above 0 that exists copies the customer's data. With 0 and nothing numeric typed, a
// prospect, it returns and leaves the buyer's fields alone. If "999" was typed and the lookup gave
// 0, or the code has no row, those fields are cleared. After a copy, the rate and the stored items
// follow the new buyer.
void Tfrmmov_orcamento::copiarCliente(const QVariant& codigo)
{
    const int cliente = codigo.toInt();
    // A prospect keeps the buyer's data typed by hand; an unknown code
    // leaves none of the previous customer's behind.
    const bool desconhecido = cliente <= 0 && clienteDigitado_.toInt() > 0;
    // Used once: if it stayed, a later call with code 0 would still count as an unknown customer
    // and wipe what was typed for a prospect.
    clienteDigitado_.clear();
    if (cliente <= 0 && !desconhecido)
        return;
    db::Transaction tr(dm->Interbase);
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT * FROM CLIENTE WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), cliente);
    q.open();
    // Pairs of quote column and customer column. A customer column that the query does not return
    // sets its quote column to null.
    const struct {
        const char* destino;
        const char* origem;
    } copias[] = {{"NOME_CLIENTE", "NOME"},        {"CONTATO", "CONTATO"},     {"FONE_CLIENTE", "FONE"},
                  {"ENDERECO_CLIENTE", "ENDERECO"}, {"BAIRRO_CLIENTE", "BAIRRO"}, {"CEP_CLIENTE", "CEP"},
                  {"CIDADE_CLIENTE", "CIDADE"},    {"ESTADO_CLIENTE", "ESTADO"}, {"CNPJ_CPF_CLIENTE", "CNPJ_CPF"},
                  {"IE_RG_CLIENTE", "IE_RG"},      {"TIPO_SUBSTITUICAO_TRIBUTARIA", "TIPO_SUBSTITUICAO_TRIBUTARIA"},
                  {"ENQUADRAMENTO_TRIBUTARIO", "ENQUADRAMENTO_TRIBUTARIO"}};
    const bool existe = !q.isEmpty();
    for (const auto& c : copias) {
        const QString origem = QLatin1String(c.origem);
        query1->field(QLatin1String(c.destino))
            .setValue(existe && q.hasField(origem) ? q.field(origem).value() : QVariant());
    }
    if (!existe) {
        // An unknown customer leaves no other buyer's e-mail behind.
        query1->field(QStringLiteral("EMAIL")).setValue(QVariant());
        dsquery->reload();
        return;
    }
    // EMAIL_DEPTO_COMPRAS comes first; EMAIL is used when that one is blank or absent.
    QString email = q.hasField(QStringLiteral("EMAIL_DEPTO_COMPRAS"))
                        ? q.field(QStringLiteral("EMAIL_DEPTO_COMPRAS")).asString().trimmed()
                        : QString();
    if (email.isEmpty() && q.hasField(QStringLiteral("EMAIL")))
        email = q.field(QStringLiteral("EMAIL")).asString();
    query1->field(QStringLiteral("EMAIL")).setValue(email);
    // Only while the quote is not stored: the nature of a stored quote does not change.
    if (ModoCadastro != 0 && q.hasField(QStringLiteral("NATUREZA")))
        query1->field(QStringLiteral("NATUREZA_OPERACAO")).setValue(q.field(QStringLiteral("NATUREZA")).value());
    // Calculated after the state and nature above are in query1, because cabecalhoNaTela reads
    // them from there.
    query1->field(QStringLiteral("ALIQUOTA_ICMS")).setValue(AliquotaIcmsOrcamento(tr, cabecalhoNaTela()));
    dsquery->reload();
    // The nature taken from the customer shows its description beside it.
    mostrarDescricoesReferencias({QStringLiteral("NATUREZA_OPERACAO")});
    // Ends the reading before retributarItensAoSair, which may save the whole quote in
    // transactions of its own.
    tr.commit();
    retributarItensAoSair();
}

// A nature is compared with the buyer's state only when ALIQUOTA_ESTADO has a row for that state;
// otherwise it is accepted as it stands. An accepted nature goes on to tax the stored items again,
// and a blank one does nothing.
void Tfrmmov_orcamento::conferirNatureza(const QString& codigo)
{
    if (codigo.trimmed().isEmpty())
        return;
    const QString estado = query1->field(QStringLiteral("ESTADO_CLIENTE")).asString();
    db::Transaction tr(dm->Interbase);
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT 1 FROM ALIQUOTA_ESTADO WHERE EMPRESA = :EMPRESA AND ESTADO = :ESTADO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    // Trimmed and in capitals to match the table: " sp" looks for "SP".
    q.setString(QStringLiteral("ESTADO"), estado.trimmed().toUpper());
    q.open();
    if (q.isEmpty()) {
        tr.commit();
        retributarItensAoSair();
        return;
    }
    const QString m = MensagemNaturezaOrcamento(codigo, query1->field(QStringLiteral("NOME_CLIENTE")).asString(), estado,
                                                ParsisEmpresaAtual().ESTADO());
    if (m.isEmpty()) {
        tr.commit();
        retributarItensAoSair();
        return;
    }
    MensagemAtencao(m);
    // A refused nature is emptied, so it cannot be saved, and the items are left as they were.
    query1->field(QStringLiteral("NATUREZA_OPERACAO")).setValue(QVariant());
    dsquery->reload();
}

// Runs after the base class's own checks and stops at the first refusal. Besides checking, it
// writes: the calculated ICMS rate and, on approval, the date go into query1, so they are part of
// the save that follows.
bool Tfrmmov_orcamento::verificarCampos()
{
    if (!TfrmCadastroBase::verificarCampos())
        return false;
    dsquery->storeAll();
    // Taken after storeAll, which brings what the fields hold into query1; a snapshot taken
    // earlier could miss the field being typed.
    const CabecalhoOrcamento c = cabecalhoNaTela();
    db::Transaction tr(dm->Interbase);
    tr.start();
    db::Query estado(tr, QStringLiteral("SELECT 1 FROM ALIQUOTA_ESTADO WHERE EMPRESA = :EMPRESA AND ESTADO = :ESTADO"));
    estado.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    estado.setString(QStringLiteral("ESTADO"), c.texto(QStringLiteral("ESTADO_CLIENTE")).trimmed().toUpper());
    estado.open();
    std::optional<RecusaOrcamento> recusa = VerificarCabecalhoOrcamento(c, !estado.isEmpty());
    if (!recusa) {
        query1->field(QStringLiteral("ALIQUOTA_ICMS")).setValue(os::roundHalfAway(AliquotaIcmsOrcamento(tr, c), 2));
        PostCabecalhoOrcamento post;
        post.status = c.texto(QStringLiteral("STATUS"));
        post.statusGuardado = statusGuardado_;
        post.dataAprovacao = c.valor(QStringLiteral("DATA_APROVACAO")).toDate();
        // A status that has just become approved without a date gets today's. A quote already
        // approved whose date was erased is refused instead, since today's would not be the day it
        // was approved.
        if (post.status != post.statusGuardado && post.status == StatusOrcamentoAprovado && !post.dataAprovacao.isValid())
            query1->field(QStringLiteral("DATA_APROVACAO")).setValue(HojeEstacao());
        else if (post.status == StatusOrcamentoAprovado && !post.dataAprovacao.isValid())
            recusa = RecusaOrcamento{MensagemDataAprovacaoOrcamento, QStringLiteral("DATA_APROVACAO")};
    }
    // Shows the rate and date written above, also when a refusal follows.
    dsquery->reload();
    if (!recusa)
        return true;
    MensagemAtencao(recusa->mensagem);
    // Links the column named by the refusal to the field that takes the focus. A column that is
    // not here still has its message shown, but the focus does not move.
    const QHash<QString, QWidget*> campos{{QStringLiteral("NOME_CLIENTE"), edtdescricao},
                                          {QStringLiteral("CNPJ_CPF_CLIENTE"), edtcnpj_cpf},
                                          {QStringLiteral("ESTADO_CLIENTE"), edtestado},
                                          {QStringLiteral("NATUREZA_OPERACAO"), edtnatureza},
                                          {QStringLiteral("DATA_APROVACAO"), edtdata_aprovacao}};
    if (QWidget* w = campos.value(recusa->campo))
        focar(w);
    return false;
}

// Applies only the difference in the discount: with a total of 950 and the discount going from 50
// to 80, the new total is 950 - (80 - 50) = 920. The item figures are not added up again here.
void Tfrmmov_orcamento::antesGravar()
{
    // The header post rule: the total follows the change of the discount.
    const double desconto = query1->field(QStringLiteral("VALOR_DESCONTO")).asDouble();
    const double total = query1->field(QStringLiteral("TOTAL")).asDouble();
    query1->field(QStringLiteral("TOTAL")).setValue(os::roundHalfAway(total - (desconto - lastDesconto_), 2));
    // The new base for the next save; without this a second save would take the same difference
    // off again.
    lastDesconto_ = desconto;
}

// Follows a header save. It stores the line still being typed, reads the items back, recalculates
// their ICMS if the buyer changed and saves each of them. Refusals are collected rather than
// stopping the loop, so one bad item does not keep the others from being saved.
void Tfrmmov_orcamento::aposGravar(const QVariant& codigo)
{
    // The item being typed is kept with the quote: saved under its number.
    if (linhaEditada_ >= 0 && linhaEditada_ < itens_.size()) {
        ItemOrcamento pendente = itens_[linhaEditada_];
        // Cleared before the save, so the line is not taken as pending a second time.
        linhaEditada_ = -1;
        gravarItem(pendente);
    }
    // Every item again against the saved header (customer, nature, consumer flag).
    QList<ItemOrcamento> itens = itens_;
    {
        db::Transaction tr(dm->Interbase);
        tr.start();
        // Read after the pending line is stored, so that line is in the list too.
        itens = LerItensOrcamento(tr, EmpresaAtual, codigo.toInt());
    }
    // A customer or nature changed takes the items to the new buyer's rates;
    // a stored quote saved again as it was keeps the figures its items have.
    const QString comprador = compradorNaTela();
    // Must be worked out before compradorGuardado_ is replaced on the next line. For a quote just
    // created the stored buyer is an empty text, which differs from any buyer text, so its items
    // are recalculated.
    const bool compradorMudou = comprador != compradorGuardado_;
    compradorGuardado_ = comprador;
    const CabecalhoOrcamento cabecalho = cabecalhoNaTela();
    // An item refused keeps what it had: each is told before any print.
    QStringList recusas;
    for (ItemOrcamento i : itens) {
        if (i.novo)
            continue;
        i.numero = codigo.toInt();
        // Works on the loop's copy of the item; the new rates reach the database only through the
        // save below. This transaction ends with the block, before that save starts.
        if (compradorMudou) {
            db::Transaction tr(dm->Interbase);
            tr.start();
            RecalcularIcmsItemOrcamento(tr, cabecalho, i);
        }
        const QString item = QStringLiteral("Item %1 - %2: ").arg(i.seq).arg(i.descricao.trimmed());
        ResultadoItemOrcamento r;
        // Hides the method of the same name inside the loop. It shows no message itself: RecusaDe
        // turns a refusal into text, and a message in the result is collected as well, so the user
        // gets one list instead of a box per item.
        const auto gravarItem = [&] { r = GravarItemOrcamento(dm->Interbase, i, HojeEstacao()); };
        if (const std::optional<QString> motivo = RecusaDe(gravarItem))
            recusas << item + *motivo;
        else if (!r.mensagem.isEmpty())
            recusas << item + r.mensagem + (r.removido ? QStringLiteral(" (item excluído)") : QString());
    }
    {
        // What these saves stored is what the next item save compares with.
        db::Transaction tr(dm->Interbase);
        tr.start();
        lidos_ = LerItensOrcamento(tr, EmpresaAtual, codigo.toInt());
    }
    // A refusal ends here, so no print is offered for a quote whose items were not all saved.
    if (!recusas.isEmpty()) {
        MensagemAtencao(MensagemItensRecusados(QStringLiteral("O Orçamento Nº %1").arg(codigo.toInt()), recusas));
        return;
    }
    // "Gravar" pressed (not the entry into the grid) offers the print before the new quote.
    if (origemGravacao() == ui::Trigger::Button || origemGravacao() == ui::Trigger::Key)
        imprimirOrcamento(codigo.toInt());
}

void Tfrmmov_orcamento::imprimir()
{
    // Saved first, kept on the screen: the print asks once, here. A save
    // refused prints nothing, not the stored quote for the one shown.
    if (!GravarAntesDaGrade(*this))
        return;
    imprimirOrcamento(numeroNaTela());
}

// Sets NumeroDocumento and DestinoImpressao before calling the print. A destination of 0 prints
// nothing. The print screen is built but not shown: only its quote button's handler is called.
void Tfrmmov_orcamento::imprimirOrcamento(int numero)
{
    if (numero <= 0)
        return;
    NumeroDocumento = numero;
    if (!Confirmar(QStringLiteral("Desejas Imprimir o Orçamento do Cliente ? ")))
        return;
    DestinoImpressao = PerguntarDestinoRelatorio(false, true, this);
    if (DestinoImpressao != 0) {
        RestaurarTelaAtiva restaurar{windowTitle()};
        Tfrmimprimir_dos_cliente hub(this);
        hub.btnorcamentoClick();
    }
    // Set again on both outcomes, since asking for the destination may have changed the active
    // title.
    TituloTelaAtiva = windowTitle();
}

// Refuses while a sales order refers to the quote. The query takes the lowest order number, so
// with orders 120 and 135 the message names 120.
bool Tfrmmov_orcamento::podeExcluir()
{
    db::Transaction tr(dm->Interbase);
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 NUMERO FROM PEDIDO_VENDA WHERE EMPRESA = :EMPRESA AND "
                                   "NUMERO_ORCAMENTO = :NUMERO ORDER BY NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("NUMERO"), numeroNaTela());
    q.open();
    if (q.isEmpty())
        return true;
    MensagemAtencao(QStringLiteral("Orçamento vinculado ao Pedido de Venda %1. Impossível Excluir...")
                        .arg(q.field(0).asInt()));
    return false;
}

// Works in the caller's transaction and commits nothing, so the rows go or stay with the rest of
// that deletion. The base composition rows are removed before the items they belong to.
void Tfrmmov_orcamento::excluirDetalhes(db::Transaction& tr)
{
    for (const char* sql : {"DELETE FROM IT_ORCAMENTO_BASE_COMPOSICAO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO",
                            "DELETE FROM IT_ORCAMENTO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"}) {
        db::Query q(tr, QString::fromLatin1(sql));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("NUMERO"), numeroNaTela());
        q.execute();
    }
}

// Joins the header fields that the items' tax depends on into one text, such as
// "15|SP|5102|1|Lucro Real|Normal". It serves only to be compared with an earlier result of this
// same method, and a change in one field is enough to differ. A field added here makes its change
// recalculate the items.
QString Tfrmmov_orcamento::compradorNaTela() const
{
    QStringList r;
    for (const char* coluna : {"CLIENTE", "ESTADO_CLIENTE", "NATUREZA_OPERACAO", "VENDA_A_CONSUMIDOR_FINAL",
                               "ENQUADRAMENTO_TRIBUTARIO", "TIPO_SUBSTITUICAO_TRIBUTARIA"})
        r << query1->field(QLatin1String(coluna)).asString().trimmed();
    return r.join(QLatin1Char('|'));
}

// Does nothing for a quote not stored yet, for an unchanged buyer, for a nature other than the
// stored one, or when no item is stored. Otherwise the save leads to aposGravar, which sees the
// changed buyer and recalculates each stored item. The Program trigger keeps that save from
// offering a print.
void Tfrmmov_orcamento::retributarItensAoSair()
{
    const QString natureza = query1->field(QStringLiteral("NATUREZA_OPERACAO")).asString().trimmed();
    // A stored quote's nature does not change (its save says so): nothing to show for it.
    if (ModoCadastro != 0 || !query1->isActive() || compradorNaTela() == compradorGuardado_ ||
        (!lastNatureza_.trimmed().isEmpty() && natureza != lastNatureza_.trimmed()) ||
        std::none_of(itens_.begin(), itens_.end(), [](const ItemOrcamento& i) { return !i.novo; }))
        return;
    // The items are stored rows taxed against the stored header: the quote is
    // stored as the way into the item grid stores it, and that save takes
    // every item to the new buyer. Refused (told), the items keep their
    // figures until the quote is stored.
    gravar(ui::Trigger::Program);
}

// Takes the values that later steps compare with: the nature, the discount for antesGravar, the
// status for the approval date and the buyer for the retaxing. A new quote starts them blank or at
// 0, so whatever is entered counts as a change.
void Tfrmmov_orcamento::registroCarregado()
{
    if (pc)
        pc->setCurrentIndex(0);
    const bool guardado = ModoCadastro == 0;
    lastNatureza_ = guardado ? query1->field(QStringLiteral("NATUREZA_OPERACAO")).asString() : QString();
    lastDesconto_ = guardado ? query1->field(QStringLiteral("VALOR_DESCONTO")).asDouble() : 0.0;
    statusGuardado_ = guardado ? query1->field(QStringLiteral("STATUS")).asString() : QString();
    compradorGuardado_ = guardado ? compradorNaTela() : QString();
    // Today's date is only a default: a new record that already has a valid issue date keeps it.
    if (!guardado && !query1->field(QStringLiteral("EMISSAO")).asDate().isValid())
        query1->field(QStringLiteral("EMISSAO")).setValue(HojeEstacao());
    // Comes last because an empty quote gets a first line, which takes its nature and rate from
    // the header.
    carregarItens();
}

// Columns are hidden, not removed, so the kIt constants stay valid whatever the company's
// parameters; code that moves the cursor has to skip the hidden ones.
void Tfrmmov_orcamento::prepararColunasItens()
{
    const bool referencia = ParametroAtivo(QStringLiteral("USA_REFERENCIA_ORCAMENTO"));
    const bool medida = ParametroAtivo(QStringLiteral("USA_MEDIDA_ITENS_ORCAMENTO"));
    const bool padrao = ParametroAtivo(QStringLiteral("USA_PRODUTO_PADRAO_ORCAMENTO"));
    const bool desconto = ParametroAtivo(QStringLiteral("USA_DESCONTO_ITEM_PEDIDO_VENDA"));
    QStringList titulos;
    for (const auto& c : kColunasItemOrcamento)
        titulos << QString::fromUtf8(c.titulo);
    titulos[kItProduto] = referencia ? QStringLiteral("Referência") : QStringLiteral("Produto");
    if (ParametroAtivo(QStringLiteral("USA_PERCENTUAL_LUCRO_PRODUTO")))
        titulos[kItLucro] = QStringLiteral("Lucro");
    dborcamento->setHorizontalHeaderLabels(titulos);
    for (int i = 0; i < titulos.size(); ++i)
        dborcamento->setColumnWidth(i, kColunasItemOrcamento[i].largura);
    // Gives the description less room as optional columns appear: with measure and discount shown
    // it is 404 - 70 - 50 = 284, and with the standard product's columns too it is 120. Replaces
    // the width set in the loop above.
    dborcamento->setColumnWidth(kItDescricao, 404 - (medida ? 70 : 0) - (padrao ? 164 : 0) - (desconto ? 50 : 0));
    dborcamento->setColumnHidden(kItMedida, !medida);
    for (int c : {kItAltura, kItLargura, kItComprimento, kItLucro})
        dborcamento->setColumnHidden(c, !padrao);
    dborcamento->setColumnHidden(kItDesconto1, !desconto);
    dborcamento->setColumnHidden(kItDesconto2, !desconto);
    dborcamento->setColumnHidden(kItNcm, !ParametroAtivo(QStringLiteral("USA_NCM_ITEM_PEDIDO_VENDA")));
    // A typed text stops at what its column holds.
    if (auto* editor = qobject_cast<ui::DecimalCommaDelegate*>(dborcamento->itemDelegate())) {
        db::Transaction tr(dm->Interbase);
        for (int c : {kItDescricao, kItUnidade, kItMedida})
            editor->setMaxLength(c, TamanhoColunaTexto(tr, QStringLiteral("IT_ORCAMENTO"),
                                                       QLatin1String(kColunasItemOrcamento[c].coluna)));
    }
}

// Replaces itens_ with the stored rows, so a line typed and not stored is lost; gravarItemLinha
// copies its item before anything can lead here. A quote not stored yet has nothing to read and
// goes straight to the empty first line.
void Tfrmmov_orcamento::carregarItens()
{
    itens_.clear();
    if (ModoCadastro == 0 && numeroNaTela() > 0) {
        db::Transaction tr(dm->Interbase);
        tr.start();
        itens_ = LerItensOrcamento(tr, EmpresaAtual, numeroNaTela());
    }
    // The rows as read, kept apart from the ones being edited. lidoDe finds in them what a stored
    // item looked like when it was loaded.
    lidos_ = itens_;
    // A smaller row count can move the current cell, and the cursor handler would take that for
    // the user leaving a row.
    carregandoItens_ = true;
    dborcamento->setRowCount(static_cast<int>(itens_.size()));
    carregandoItens_ = false;
    for (int r = 0; r < itens_.size(); ++r)
        mostrarLinha(r);
    // A quote without items shows its first item line, ready to be typed in.
    if (itens_.isEmpty())
        acrescentarItem();
    // Nothing is pending after a load, not even the empty line just added.
    linhaEditada_ = -1;
    mostrarDetalhamento();
    mostrarTotais();
}

void Tfrmmov_orcamento::mostrarTotais()
{
    const auto v = [this](const char* c, int casas = 2) {
        return os::formatNumber(query1->field(QLatin1String(c)).asDouble(), casas);
    };
    // The first arg call fills %1 to %9; the second fills the lowest places left, %10 to %13. The
    // calls cannot change places, and a new total needs its number and its position kept together.
    lbltotais->setText(QStringLiteral("Base ICMS %1   Valor ICMS %2   Desc. ICMS %3   Base IPI %4   Valor IPI %5   "
                                      "Base ST Normal %6   Valor ST Normal %7   Base ST Esp. %8   Valor ST Esp. %9\n"
                                      "Peso Bruto %10   Peso Líquido %11   R$ Produtos %12   R$ Total %13")
                           .arg(v("BASE_ICMS"), v("VALOR_ICMS"), v("DESCONTO_ICMS"), v("BASE_IPI"), v("VALOR_IPI"),
                                v("BASE_SUBSTITUICAO_TRIBUTARIA"), v("VALOR_SUBSTITUICAO_TRIBUTARIA"),
                                v("BASE_SUBSTITUICAO_OBSERVACAO"), v("VALOR_SUBSTITUICAO_OBSERVACAO"))
                           .arg(v("PESO_BRUTO", 5), v("PESO_LIQUIDO", 5), v("TOTAL_PRODUTO"), v("TOTAL")));
}

// Writes the item over the row's cells, which is also how a refused entry disappears: the item was
// not changed, so its old value comes back. Cells are created the first time a row is shown, and
// the total and NCM are made read-only then.
void Tfrmmov_orcamento::mostrarLinha(int linha)
{
    if (linha < 0 || linha >= itens_.size())
        return;
    const ItemOrcamento& i = itens_[linha];
    const auto n = [](double v, int casas) { return os::formatNumber(v, casas); };
    const bool referencia = ParametroAtivo(QStringLiteral("USA_REFERENCIA_ORCAMENTO"));
    // The column shows the reference or the code according to the parameter; a code of 0 shows as
    // blank.
    const QString produto = referencia ? i.referencia : (i.produto > 0 ? QString::number(i.produto) : QString());
    const QStringList textos{produto, i.descricao, i.unidade, i.medida,
                             n(i.altura, 3), n(i.largura, 3), n(i.comprimento, 3), n(i.lucro, 2),
                             i.naturezaOperacao, n(i.quantidade, 3), n(i.valor, 2),
                             n(i.percentualDesconto01, 2), n(i.percentualDesconto02, 2), i.classificacaoFiscal,
                             n(i.total, 2), n(i.aliquotaIcms, 2), n(i.percentualIcmsSubstituicao, 2),
                             n(i.mvaSubstituicaoTributaria, 2), n(i.percentualReducaoSubstituicao, 2),
                             i.previsaoEntrega.isValid() ? i.previsaoEntrega.toString(QStringLiteral("dd/MM/yyyy"))
                                                        : QString()};
    carregandoItens_ = true;
    for (int c = 0; c < textos.size(); ++c) {
        QTableWidgetItem* celula = dborcamento->item(linha, c);
        if (!celula) {
            celula = new QTableWidgetItem;
            if (c == kItTotal || c == kItNcm)
                celula->setFlags(celula->flags() & ~Qt::ItemIsEditable);
            dborcamento->setItem(linha, c, celula);
        }
        celula->setText(textos[c]);
    }
    // Cleared, not put back to what it was: a caller that needs the flag beyond this call sets it
    // again, as acrescentarItem does before moving the cursor.
    carregandoItens_ = false;
}

// Shows the current row's detail, or nothing when the row has no item. The way back, from the memo
// to the item, is the FocusOut case in eventFilter, so signals are blocked while the text is set
// here.
void Tfrmmov_orcamento::mostrarDetalhamento()
{
    const int linha = dborcamento->currentRow();
    const QSignalBlocker bloqueio(meobservacao_produto);
    meobservacao_produto->setPlainText(linha >= 0 && linha < itens_.size() ? itens_[linha].detalhamento : QString());
    dborcamento->setToolTip(linha >= 0 && linha < itens_.size() && itens_[linha].produtoMontagem > 0
                                ? QStringLiteral("Duplo clique para abrir a tela de montagem do item selecionado")
                                : QString());
}

// Returns the row of the line ready for typing, or -1 when the header could not be saved. An
// unused empty line at the end is given back instead of adding a second one, so the number of
// items may stay the same.
int Tfrmmov_orcamento::novoItem()
{
    if (ModoCadastro != 0) {
        // A header save shows its success by leaving ModoCadastro at 0, hence the second test.
        gravar(ui::Trigger::Program);
        if (ModoCadastro != 0)
            return -1;
    }
    // The line being typed is stored before the next one starts.
    if (linhaEditada_ >= 0)
        gravarItemLinha(linhaEditada_);
    // An empty line left at the end is the new line.
    if (!itens_.isEmpty() && itens_.last().novo && itens_.last().produto <= 0) {
        const int linha = static_cast<int>(itens_.size()) - 1;
        dborcamento->setCurrentCell(linha, kItProduto);
        return linha;
    }
    return acrescentarItem();
}

// Adds a line in memory only. It does not mark linhaEditada_, so a line left untouched is not
// stored when the cursor moves away.
int Tfrmmov_orcamento::acrescentarItem()
{
    ItemOrcamento i;
    i.empresa = EmpresaAtual;
    i.numero = numeroNaTela();
    {
        db::Transaction tr(dm->Interbase);
        tr.start();
        i.seq = ProximoSeqItemOrcamento(tr, EmpresaAtual, i.numero);
    }
    // Lines not stored yet are unknown to the database. If it offers 4 and a line on the screen
    // already has 4, the new one gets 5.
    for (const ItemOrcamento& outro : std::as_const(itens_))
        i.seq = std::max(i.seq, outro.seq + 1);
    // The line starts from the header's nature and rate as they are now; a product or nature
    // entered later can replace them.
    i.naturezaOperacao = query1->field(QStringLiteral("NATUREZA_OPERACAO")).asString();
    i.aliquotaIcms = os::roundHalfAway(query1->field(QStringLiteral("ALIQUOTA_ICMS")).asDouble(), 2);
    i.quantidade = 1;
    // Growing the list may move its elements, so a reference into itens_ must not be held across
    // this call.
    itens_.append(i);
    const int linha = static_cast<int>(itens_.size()) - 1;
    carregandoItens_ = true;
    dborcamento->setRowCount(linha + 1);
    carregandoItens_ = false;
    mostrarLinha(linha);
    carregandoItens_ = true;
    dborcamento->setCurrentCell(linha, kItProduto);
    carregandoItens_ = false;
    mostrarDetalhamento();
    return linha;
}

// Fills the item from the product entered, then sets its price. A product with assembly models
// goes to the assembly screen; a standard product that was typed, not picked from the lookup, has
// its base composition asked for and its price calculated from it. The row must exist in itens_.
void Tfrmmov_orcamento::escolherProduto(int linha, const QString& texto, EscolhaProdutoOrcamento modo)
{
    ItemOrcamento& item = itens_[linha];
    db::Transaction tr(dm->Interbase);
    tr.start();
    const ResultadoEscolhaProdutoOrcamento r = EscolherProdutoItemOrcamento(tr, cabecalhoNaTela(), item, texto, modo);
    // Ended before the messages and screens that follow, so no transaction waits on the user.
    tr.commit();
    if (!r.mensagem.isEmpty())
        MensagemAtencao(r.mensagem);
    // A product with assembly models is priced by its assembly.
    if (r.aceito) {
        const MontagemItem m = AbrirMontagemItem(linha);
        if (m == MontagemItem::Gravada)
            return; // stored with its rows; the quote was read again
        // Uses itens_[linha] and not the reference taken above: a cancelled visit that had written
        // rows loads the quote again, and the old reference would no longer be valid.
        if (m == MontagemItem::Cancelada) {
            CalcularTotalItemOrcamento(itens_[linha]);
            mostrarLinha(linha);
            mostrarDetalhamento();
            return;
        }
    }
    // A standard product typed in takes the materials picked for it, then its price.
    if (r.padrao && modo != EscolhaProdutoOrcamento::Consulta && importarBaseComposicao(item))
        item.valor = os::roundHalfAway(precoProdutoPadrao(item), 5);
    // Reached when no assembly screen opened, also for a product that was not accepted, so the row
    // shows what the item holds.
    CalcularTotalItemOrcamento(item);
    mostrarLinha(linha);
    mostrarDetalhamento();
}

// The standard product's price from the base composition picked and not
// stored yet, else from the stored one.
double Tfrmmov_orcamento::precoProdutoPadrao(const ItemOrcamento& item)
{
    // The dimensions and markup come from the item in both cases; only the source of the materials
    // differs.
    if (item.baseComposicao)
        return PrecoBaseComposicaoOrcamento(*item.baseComposicao, item.altura, item.largura, item.comprimento,
                                            item.lucro);
    db::Transaction tr(dm->Interbase);
    tr.start();
    return CalcularPrecoProdutoPadrao(tr, EmpresaAtual, item.numero, item.seq, item.produto, item.altura, item.largura,
                                      item.comprimento, item.lucro);
}

// Lets the user pick the materials of a standard product. MateriaPrimaAtual tells the selector
// which one; ImportacaoDocumento and TabelaSelecao bring the answer back. Both paths return true,
// so the caller calculates a price whether or not materials were picked.
bool Tfrmmov_orcamento::importarBaseComposicao(ItemOrcamento& item)
{
    MateriaPrimaAtual = item.produto;
    // The answer globals are cleared first, or the result of an earlier selection would be taken
    // for this one.
    ImportacaoDocumento = false;
    TabelaSelecao.clear();
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        Tfrmmov_orcamento_importacao_produto_padrao seletor(this);
        ui::dialogService().execDialog(seletor);
    }
    if (!ImportacaoDocumento) {
        MensagemAtencao(QStringLiteral("A Base de Composição não foi importada.\r"
                                       "O cálculo do preço de venda precisa dessas informações para funcionar "
                                       "corretamente. Verifique..."));
        return true; // the price still comes from whatever the item has
    }
    // Stored with the item, in its save's transaction.
    item.baseComposicao = std::make_shared<const QList<LinhaBaseComposicaoOrcamento>>(
        LinhasMarcadasSelecao(TabelaSelecao));
    return true;
}

// Accepts the nature if it is registered and, for a registered customer, if
// MensagemNaturezaCliente has nothing against it. A prospect has only the first check. An accepted
// nature may refresh the quote's rate and then has the item's tax data applied again.
void Tfrmmov_orcamento::aplicarNaturezaItem(int linha, const QString& texto)
{
    ItemOrcamento& item = itens_[linha];
    const QString codigo = texto.trimmed().toUpper();
    db::Transaction tr(dm->Interbase);
    tr.start();
    db::Query n(tr, QStringLiteral("SELECT INCIDE_ICMS, CREDITO_DEBITO_ICMS FROM NATUREZA_OPERACAO WHERE "
                                   "EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    n.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    n.setString(QStringLiteral("CADASTRO"), codigo);
    n.open();
    bool aceita = !n.isEmpty();
    const int cliente = query1->field(QStringLiteral("CLIENTE")).asInt();
    if (aceita && cliente > 0) {
        db::Query c(tr, QStringLiteral("SELECT NOME, ESTADO FROM CLIENTE WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        c.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        c.setInt(QStringLiteral("CADASTRO"), cliente);
        c.open();
        if (!c.isEmpty()) {
            // The item's nature is checked as the order checks it, without a delivery state.
            const QString m = MensagemNaturezaCliente(codigo, c.field(0).asString(), c.field(1).asString(), QString(),
                                                      ParsisEmpresaAtual().ESTADO());
            if (!m.isEmpty()) {
                MensagemAtencao(m);
                aceita = false;
            }
        }
    }
    if (!aceita) {
        // A refused code is not kept: the item ends without a nature, and the row is drawn again
        // to show that.
        item.naturezaOperacao.clear();
        mostrarLinha(linha);
        return;
    }
    item.naturezaOperacao = codigo;
    // Without ICMS means neither column is "2". With INCIDE_ICMS "1" and CREDITO_DEBITO_ICMS "2"
    // the nature still counts as having ICMS, and the rate is refreshed.
    const bool semIcms = n.field(0).asString().trimmed() != QLatin1String("2") &&
                         n.field(1).asString().trimmed() != QLatin1String("2");
    if (!semIcms) {
        // A nature with ICMS refreshes the quote's rate, by the quote's own
        // nature and the product's differentiated rate; the item keeps its own.
        db::Query p(tr, QStringLiteral("SELECT USA_ALIQUOTA_DIFERENCIADA, TIPO_TRATAMENTO_ESPECIFICO FROM PRODUTO "
                                       "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        // A line without a registered product finds no row, and "1" and 0 are used below in place
        // of its two settings.
        p.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        p.setInt(QStringLiteral("CADASTRO"), item.produto);
        p.open();
        query1->field(QStringLiteral("ALIQUOTA_ICMS"))
            .setValue(os::roundHalfAway(
                AliquotaIcmsOrcamento(tr, cabecalhoNaTela(), p.isEmpty() ? QStringLiteral("1") : p.field(0).asString(),
                                      p.isEmpty() ? 0 : p.field(1).asInt()),
                2));
        dsquery->reload();
    }
    // The item's own nature rules its tax situation and substitution.
    CabecalhoOrcamento c = cabecalhoNaTela();
    // Changes the copy only; the quote's own nature in query1 stays as it is.
    c.valores.insert(QStringLiteral("NATUREZA_OPERACAO"), codigo);
    AplicarProdutoItemOrcamento(tr, c, item);
    tr.commit();
    mostrarLinha(linha);
}

// Takes a typed price through the product's minimum, maximum and sale prices. DecidirPrecoItem
// decides and asks through the callbacks; it can give a price, give none, or have the item
// removed.
void Tfrmmov_orcamento::decidirPreco(int linha, const QString& texto)
{
    ItemOrcamento& item = itens_[linha];
    db::Transaction tr(dm->Interbase);
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO, PRECO_MINIMO, PRECO_MAXIMO, PRECO_VENDA FROM PRODUTO WHERE "
                                   "EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), item.produto);
    q.open();
    if (q.isEmpty()) {
        mostrarLinha(linha); // no product: the typed value is not taken
        return;
    }
    PrecoItemEntrada e;
    e.descricaoProduto = q.field(0).asString();
    e.precoMinimo = q.field(1).asDouble();
    e.precoMaximo = q.field(2).asDouble();
    e.precoVenda = q.field(3).asDouble();
    e.utilizaSenhaPrecoMinimo = ParsisEmpresaAtual().UTILIZA_SENHA_PRECO_MINIMO();
    // Closed before the dialogs, so the transaction is not open while the user answers.
    tr.commit();
    const std::optional<double> digitado = numeroDaCelula(linha, kItValor, texto, 5, MensagemValorDigitadoItem);
    if (!digitado)
        return;
    e.digitado = *digitado;
    // Starts false for each price typed, so a supervisor's release is not carried over to the next
    // one.
    bool senhaLiberada = false;
    bool excluir = false;
    // The removal callback only sets a flag. Removing the item inside it would rebuild itens_
    // while this method still holds a reference to one of its elements.
    const DialogosPreco dialogos{[](const QString& t) { return Confirmar(t); }, [] { return SolicitarSenhaSupervisor(); },
                                 [](const QString& t) { MensagemAtencao(t); }, [&excluir] { excluir = true; }};
    const std::optional<double> preco = DecidirPrecoItem(e, senhaLiberada, dialogos);
    if (excluir) {
        excluirItemSemPergunta(linha);
        return;
    }
    // No price leaves the item's value alone, and drawing the row again replaces the typed text
    // with it.
    if (preco)
        item.valor = *preco;
    CalcularTotalItemOrcamento(item);
    mostrarLinha(linha);
}

// Returns no value when the text is not a number or is negative. The cell has then been restored
// and the cursor sent back, so the caller only has to return without touching the item.
std::optional<double> Tfrmmov_orcamento::numeroDaCelula(int linha, int coluna, const QString& texto, int casas,
                                                        const QString& negativo)
{
    const QTableWidgetItem* titulo = dborcamento->horizontalHeaderItem(coluna);
    const std::optional<double> v = NumeroNaoNegativo(texto, titulo ? titulo->text() : QString(), negativo);
    if (!v) {
        voltarACelula(linha, coluna);
        return std::nullopt;
    }
    return NumeroDigitadoItem(*v, casas);
}

// Restores the row from the item and puts the cursor back on the refused cell.
void Tfrmmov_orcamento::voltarACelula(int linha, int coluna)
{
    mostrarLinha(linha);
    // After the key that left the cell has moved on.
    QTimer::singleShot(0, dborcamento, [this, linha, coluna] {
        // The rows may have been rebuilt before this runs, so the row is checked again.
        if (linha < dborcamento->rowCount())
            dborcamento->setCurrentCell(linha, coluna);
    });
}

// Receives each cell the user changes. Simple columns set their field and break to the shared
// recalculation at the end. The product, nature and value columns return early, because their
// methods redraw the row themselves and may rebuild itens_, after which item must not be used.
void Tfrmmov_orcamento::itemDigitado(int linha, int coluna, const QString& texto)
{
    if (linha < 0)
        return;
    while (itens_.size() <= linha) {
        // novoItem can return an existing empty line without adding one; the size test then ends a
        // loop that would otherwise not finish.
        const qsizetype antes = itens_.size();
        if (novoItem() < 0 || itens_.size() == antes)
            return;
    }
    // Taken after the loop, which may have moved the list's elements.
    ItemOrcamento& item = itens_[linha];
    // From here on the row is stored when the cursor leaves it.
    linhaEditada_ = linha;
    // A number that does not read, or below 0, is told and leaves the row as it was.
    const auto numero = [&](int casas) -> std::optional<double> {
        const QTableWidgetItem* titulo = dborcamento->horizontalHeaderItem(coluna);
        const std::optional<double> v = NumeroNaoNegativo(texto, titulo ? titulo->text() : QString());
        if (!v)
            voltarACelula(linha, coluna);
        return v ? std::optional(os::roundHalfAway(*v, casas)) : std::nullopt;
    };
    switch (coluna) {
    case kItProduto: {
        const bool referencia = ParametroAtivo(QStringLiteral("USA_REFERENCIA_ORCAMENTO"));
        // The leading 0 makes an empty cell read as 0, so clearing the product passes. "12"
        // becomes "012" and reads as 12, while "abc" or "-5" fails. Only the success is used; the
        // text itself goes on to escolherProduto.
        bool ok = false;
        (QStringLiteral("0") + texto.trimmed()).toInt(&ok);
        if (!referencia && !ok) {
            MensagemAtencao(QStringLiteral("'%1' não é um valor válido.").arg(texto.trimmed()));
            mostrarLinha(linha);
            return;
        }
        escolherProduto(linha, texto,
                        referencia ? EscolhaProdutoOrcamento::Referencia : EscolhaProdutoOrcamento::Codigo);
        return;
    }
    case kItDescricao:
        item.descricao = texto.toUpper();
        break;
    case kItUnidade:
        item.unidade = texto.toUpper();
        break;
    case kItMedida:
        item.medida = texto.toUpper();
        break;
    case kItAltura:
    case kItLargura:
    case kItComprimento:
    case kItLucro: {
        // Three decimals each: the markup's third is half a point of price, as the register keeps it.
        const std::optional<double> v = numero(3);
        if (!v)
            return;
        (coluna == kItAltura ? item.altura : coluna == kItLargura ? item.largura
                                         : coluna == kItComprimento ? item.comprimento
                                                                    : item.lucro) = *v;
        // A new dimension or markup prices the item again at once, replacing a value typed
        // earlier.
        item.valor = precoProdutoPadrao(item);
        break;
    }
    case kItNatureza:
        aplicarNaturezaItem(linha, texto);
        return;
    // A quantity of 0 stays allowed: the item's save then removes the item
    // with its own message.
    case kItQuantidade:
    case kItDesconto1:
    case kItDesconto2: {
        const bool quantidade = coluna == kItQuantidade;
        // Quantities keep three decimals and discounts two, each with its own message for a
        // negative number.
        const std::optional<double> v =
            numeroDaCelula(linha, coluna, texto, quantidade ? 3 : 2,
                           quantidade ? MensagemQuantidadeDigitadaItem : MensagemPercentualDescontoItem);
        if (!v)
            return;
        if (quantidade) {
            // The unit's rule is read in the screen's main transaction, which has to be active. If
            // the unit does not take fractions, a quantity such as 2.5 is refused and the item
            // keeps the old one.
            trquery1->ensureActive();
            if (const QString recusa = RecusaQuantidadeFracionadaUnidade(*trquery1, EmpresaAtual, item.unidade, *v);
                !recusa.isEmpty()) {
                MensagemAtencao(recusa);
                voltarACelula(linha, coluna);
                return;
            }
        }
        (quantidade                ? item.quantidade
         : coluna == kItDesconto1 ? item.percentualDesconto01
                                  : item.percentualDesconto02) = *v;
        break;
    }
    case kItValor:
        decidirPreco(linha, texto);
        return;
    case kItAliquota:
    case kItSubstituicao:
    case kItMva:
    case kItReducao: {
        const std::optional<double> v = numero(2);
        if (!v)
            return;
        (coluna == kItAliquota       ? item.aliquotaIcms
         : coluna == kItSubstituicao ? item.percentualIcmsSubstituicao
         : coluna == kItMva          ? item.mvaSubstituicaoTributaria
                                     : item.percentualReducaoSubstituicao) = *v;
        break;
    }
    case kItPrevisao: {
        const RegraPrevisaoEntregaOrcamento r = LerPrevisaoEntregaOrcamento(texto);
        if (!r.mensagem.isEmpty())
            MensagemAtencao(r.mensagem);
        // Replaces the item's date with what the reading gave, also when a message was shown.
        item.previsaoEntrega = r.data;
        break;
    }
    default:
        break;
    }
    // Shared end of the columns that break: the total follows the changed field before the row is
    // drawn.
    CalcularTotalItemOrcamento(item);
    mostrarLinha(linha);
}

// Opens the lookup for the column the cursor is in; columns other than product and nature have
// none. Without a current row a line is made first, which also saves a new quote.
void Tfrmmov_orcamento::pesquisarItem(int linha, int coluna)
{
    if (linha < 0 && (linha = novoItem()) < 0)
        return;
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    RespostaPesquisa resposta;
    if (coluna == kItProduto) {
        pedido.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
        pedido.indiceAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
        pedido.filtro.tipo = QStringLiteral("Produto");
        resposta = PesquisarDaTela(windowTitle(), pedido, QStringLiteral("Tfrmcons_produto"));
        if (!resposta.escolheu())
            return;
        // A grid row can be ahead of itens_; typing a quantity of 1 for the user makes the missing
        // item.
        if (itens_.size() <= linha)
            itemDigitado(linha, kItQuantidade, QStringLiteral("1"));
        // Marked here because the chosen product goes straight to escolherProduto and not through
        // itemDigitado.
        linhaEditada_ = linha;
        escolherProduto(linha, QString::number(resposta.codigo), EscolhaProdutoOrcamento::Consulta);
    } else if (coluna == kItNatureza) {
        pedido.indiceNome = QStringLiteral("IDXDESCRICAO_NATUREZA");
        pedido.indiceAlternativo = QStringLiteral("IDXDESCRICAO_NATUREZA");
        resposta = PesquisarDaTela(windowTitle(), pedido, QStringLiteral("Tfrmcons_natureza_operacao"));
        const QString codigo = resposta.texto.trimmed();
        // An empty answer or a code longer than 10 characters is not taken. A valid one then goes
        // through itemDigitado and gets the same checks as a typed nature.
        if (codigo.isEmpty() || codigo.size() > 10)
            return;
        itemDigitado(linha, kItNatureza, codigo);
    }
}

// Stores one row and shows the quote as it then stands. Returns true only when the item was
// stored, not when it was refused or the header could not be saved.
bool Tfrmmov_orcamento::gravarItemLinha(int linha)
{
    // Cleared first because a header save below reaches aposGravar, which stores whatever row is
    // marked; this one is stored further down and would go in twice.
    linhaEditada_ = -1;
    if (linha < 0 || linha >= itens_.size())
        return false;
    // Taken before the header's save, which shows the quote again.
    ItemOrcamento i = itens_[linha];
    // The header is saved first: the items hang on its number.
    if (ModoCadastro != 0) {
        // The save may refuse the header, in which case ModoCadastro stays different from 0 and
        // the item has no quote to belong to.
        gravar(ui::Trigger::Program);
        if (ModoCadastro != 0)
            return false;
    }
    const bool gravado = gravarItem(i);
    // Also after a refusal: the rows are read again, so the grid shows what is stored.
    mostrarItensGravados(linha);
    return gravado;
}

// Finds the item as it was last read, by quote number and sequence. An item not stored yet has
// none and gives null. The pointer is into lidos_, so it is good only until that list is next
// replaced.
const ItemOrcamento* Tfrmmov_orcamento::lidoDe(const ItemOrcamento& i) const
{
    const auto lido = std::find_if(lidos_.cbegin(), lidos_.cend(), [&i](const ItemOrcamento& l) {
        return !i.novo && l.seq == i.seq && l.numero == i.numero;
    });
    return lido != lidos_.cend() ? &*lido : nullptr;
}

// Stores the item in a transaction of its own and tells the warnings and messages of that save.
// The number is taken from the screen at this moment, because a line begun on a new quote had none
// before the header was saved.
bool Tfrmmov_orcamento::gravarItem(ItemOrcamento& i)
{
    i.empresa = EmpresaAtual;
    i.numero = numeroNaTela();
    // A stored item is compared with the one the grid loaded.
    const ResultadoItemOrcamento r = GravarItemOrcamento(dm->Interbase, i, HojeEstacao(), lidoDe(i));
    for (const QString& a : r.avisos)
        MensagemAtencao(a);
    if (!r.mensagem.isEmpty())
        MensagemAtencao(r.mensagem);
    return r.gravado;
}

void Tfrmmov_orcamento::mostrarItensGravados(int linha)
{
    // The item saves moved the stored totals: the header being edited takes
    // them, and keeps what the user typed in it.
    db::Transaction tr(dm->Interbase);
    // Reads the stored header in full, but only the totals are taken from it below.
    tr.start();
    const std::optional<CabecalhoOrcamento> guardado = LerOrcamento(tr, EmpresaAtual, numeroNaTela());
    tr.commit();
    if (guardado && query1->isEditing()) {
        ui::LoadingGuard guarda(*dsquery);
        for (const char* coluna : kTotaisMovidosPelosItens)
            query1->field(QLatin1String(coluna)).setValue(guardado->valor(QLatin1String(coluna)));
    }
    carregarItens();
    if (dborcamento->rowCount() > 0) {
        carregandoItens_ = true;
        // Keeps the cursor near where it was: after the last of five rows is removed, 4 is brought
        // down to 3. A missing current column becomes 0.
        dborcamento->setCurrentCell(std::clamp(linha, 0, dborcamento->rowCount() - 1),
                                    std::max(dborcamento->currentColumn(), 0));
        carregandoItens_ = false;
    }
    mostrarDetalhamento();
}

// Removes the row without asking, for the user's confirmed request and for a price decision that
// ends in removal. The reload at the end replaces itens_, so references to its elements are no
// longer valid after the call.
void Tfrmmov_orcamento::excluirItemSemPergunta(int linha)
{
    if (linha < 0 || linha >= itens_.size())
        return;
    // Otherwise the removed row could still be stored as the one being typed.
    linhaEditada_ = -1;
    const ItemOrcamento item = itens_[linha];
    // A stored item is deleted by its sequence. A new one has no stored row, but base composition
    // rows under its sequence are emptied by saving an empty list.
    if (!item.novo)
        ExcluirItemOrcamento(dm->Interbase, EmpresaAtual, numeroNaTela(), item.seq, HojeEstacao());
    else if (item.seq > 0)
        GravarBaseComposicaoOrcamento(dm->Interbase, EmpresaAtual, numeroNaTela(), item.seq, {});
    mostrarItensGravados(linha);
}

void Tfrmmov_orcamento::excluirItemLinha(int linha)
{
    if (linha < 0 || linha >= itens_.size())
        return;
    if (!Confirmar(QStringLiteral("Confirma a exclusão permanente do Item do Orçamento ?")))
        return;
    excluirItemSemPergunta(linha);
    // Leaves the cursor on a line ready for typing, reusing the empty one if it is there.
    novoItem();
    dborcamento->setFocus();
}

// Runs the assembly screen for an item of a stored quote. NaoAberta means no screen was shown and
// the caller sets the price itself; Gravada means it was confirmed and the quote loaded again;
// Cancelada means the user left it, though rows written before leaving are still stored with the
// item.
Tfrmmov_orcamento::MontagemItem Tfrmmov_orcamento::AbrirMontagemItem(int linha)
{
    if (linha < 0 || linha >= itens_.size() || ModoCadastro != 0 || numeroNaTela() <= 0)
        return MontagemItem::NaoAberta;
    ItemOrcamento& item = itens_[linha];
    // An item without an assembly opens the screen only if its product has active models. One that
    // already has an assembly skips the count and can be opened even when its model is no longer
    // active.
    if (item.produtoMontagem <= 0) {
        ProdutoMontagemAtual = 0;
        db::Transaction tr(dm->Interbase);
        tr.start();
        if (ContarModelosMontagemAtivos(tr, EmpresaAtual, item.produto) == 0)
            return MontagemItem::NaoAberta;
    }
    item.empresa = EmpresaAtual;
    item.numero = numeroNaTela();
    // These globals tell the screen which product, quote, item and current model it is working on.
    MateriaPrimaAtual = item.produto;
    OrcamentoAtual = item.numero;
    SequenciaDocumento = item.seq;
    ProdutoMontagemAtual = item.produtoMontagem;
    // The rows are written in the quote's transaction; the item is stored with
    // them, so both are kept or neither.
    db::Transaction& tr = *trquery1;
    tr.ensureActive();
    // The screen works on the item itself, so this copy is what a cancelled visit or a failed save
    // goes back to.
    const ItemOrcamento antes = item;
    ResultadoItemOrcamento r;
    bool cancelada = false;
    {
        Tfrmmov_orcamento_montagem tela(tr, item, this);
        int resultado = QDialog::Rejected;
        {
            RestaurarTelaAtiva restaurar{windowTitle()};
            resultado = ui::dialogService().execDialog(tela);
        }
        // Left without confirming and without writing: the item goes back to the copy and nothing
        // is stored.
        if (resultado != QDialog::Accepted && !tela.escreveuItem()) {
            item = antes;
            mostrarLinha(linha);
            return MontagemItem::Cancelada;
        }
        // "Sair" keeps what the visit wrote: the item is stored with its rows.
        cancelada = resultado != QDialog::Accepted;
        try {
            CalcularTotalItemOrcamento(item);
            r = GravarItemOrcamento(tr, item, HojeEstacao(), lidoDe(item));
            // concluir comes before the commit and while the screen still exists, since the rows
            // it wrote are otherwise undone with it. An item neither stored nor removed skips
            // both, and its message is shown after the block.
            if (r.gravado || r.removido) {
                tela.concluir();
                tr.commitRetaining();
            }
        } catch (...) {
            item = antes; // the rows are undone with the screen
            throw;
        }
    }
    for (const QString& a : r.avisos)
        MensagemAtencao(a);
    if (!r.mensagem.isEmpty())
        MensagemAtencao(r.mensagem);
    linhaEditada_ = -1;
    // Loads the quote after the screen is gone. It rebuilds itens_, so item is not used from here
    // on.
    carregar(numeroNaTela());
    return cancelada ? MontagemItem::Cancelada : MontagemItem::Gravada;
}

void Tfrmmov_orcamento::duplicar()
{
    // Only a stored quote can be copied; otherwise the key and the button do nothing.
    if (ModoCadastro != 0 || numeroNaTela() <= 0)
        return;
    if (!Confirmar(QStringLiteral("Desejas Duplicar o Registro Selecionado?")))
        return;
    // The copy is made from what is stored and takes the quote's place:
    // what was typed is stored, dropped or kept as the user answers (a save
    // may leave the screen on a new quote).
    const int numero = numeroNaTela();
    if (!deixarLinha())
        return;
    const int novo = DuplicarOrcamento(dm->Interbase, EmpresaAtual, numero);
    carregar(novo);
}

// Goes through the refusals first: no number, not approved, no registered customer, already turned
// into an order. Only then does it ask, save the quote and open the order screen.
void Tfrmmov_orcamento::gerarPedido()
{
    if (numeroNaTela() <= 0)
        return;
    if (query1->field(QStringLiteral("STATUS")).asString() != StatusOrcamentoAprovado) {
        MensagemAtencao(QStringLiteral("O pedido deve estar como aprovado"));
        return;
    }
    if (query1->field(QStringLiteral("CLIENTE")).asInt() <= 0) {
        MensagemAtencao(QStringLiteral("O Orçamento não possui Cliente cadastrado. Verifique..."));
        return;
    }
    {
        db::Transaction tr(dm->Interbase);
        tr.start();
        // Any result other than 0 is the number of the order already made, which the message
        // names.
        if (const int feito = PedidoDoOrcamento(tr, EmpresaAtual, numeroNaTela())) {
            MensagemAtencao(MensagemOrcamentoJaEmPedido(feito));
            return;
        }
    }
    if (!Confirmar(QStringLiteral("Deseja realmente gerar um pedido de venda a partir deste orçamento?")))
        return;
    const int numero = numeroNaTela();
    // The quote is stored as it stands on the screen before the order is made from it; if that
    // save is refused, no order screen opens.
    gravar(ui::Trigger::Program);
    if (ModoCadastro != 0)
        return;
    // Set only while the order screen is being opened and put back to 0, so a later order started
    // from elsewhere does not pick up this quote.
    OrcamentoParaPedido = numero;
    AbrirFormulario(QStringLiteral("Tfrmmov_pedido_venda_madereira"), this, true);
    OrcamentoParaPedido = 0;
    TituloTelaAtiva = windowTitle();
    // Read again because making the order can change the stored status.
    carregar(numero);
}

// Gathers what has to happen as the focus or a key passes: keeping the typed customer code,
// checking the document number, saving the header on entering the grid, the grid's own arrow steps
// and storing the item's detail. Only the arrow keys it handles are stopped; other events go on to
// the base class.
bool Tfrmmov_orcamento::eventFilter(QObject* objeto, QEvent* evento)
{
    // What was typed, before leaving the field clears an unknown code.
    if (objeto == edtcliente->codeEdit() && evento->type() == QEvent::FocusOut)
        clienteDigitado_ = edtcliente->codeEdit()->text().trimmed();
    if (objeto == edtcnpj_cpf && evento->type() == QEvent::FocusOut) {
        const RegraCnpjCpfOrcamento r = LerCnpjCpfOrcamento(edtcnpj_cpf->text());
        if (r.texto != edtcnpj_cpf->text())
            query1->field(QStringLiteral("CNPJ_CPF_CLIENTE")).setValue(r.texto), dsquery->reload();
        if (!r.mensagem.isEmpty()) {
            MensagemAtencao(r.mensagem);
            // The focus is still moving when FocusOut arrives, so taking it back waits for the
            // event loop.
            QTimer::singleShot(0, edtcnpj_cpf, [e = edtcnpj_cpf] {
                e->setFocus();
                e->selectAll();
            });
        }
    }
    // Items need the quote's number, so entering the grid of a new quote saves its header. A
    // stored quote is not saved again for this.
    if (objeto == dborcamento && evento->type() == QEvent::FocusIn && ModoCadastro != 0)
        gravar(ui::Trigger::Program);
    if (objeto == dborcamento && evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        const int linha = dborcamento->currentRow();
        const int coluna = dborcamento->currentColumn();
        if (tecla->key() == Qt::Key_Left && tecla->modifiers() == Qt::NoModifier) {
            // Left steps back over the columns the cursor passes by.
            const auto mostrada = [this](int c) { return !dborcamento->isColumnHidden(c); };
            // From the measure (3) the step goes to the product (0), past description and unit.
            // From the nature it goes to the first shown of markup, measure and product. From the
            // ICMS rate the search starts at column 11: with the discount columns hidden it stops
            // at the value (10). A destination of -1 leaves the key to the grid.
            int destino = -1;
            if (coluna == kItMedida)
                destino = kItProduto;
            else if (coluna == kItNatureza)
                destino = mostrada(kItLucro) ? kItLucro : mostrada(kItMedida) ? kItMedida : kItProduto;
            else if (coluna == kItAliquota) // from column 12, then the grid's own step left
                for (destino = kItDesconto2 - 1; destino > 0 && !mostrada(destino); --destino) {
                }
            if (destino >= 0 && linha >= 0) {
                dborcamento->setCurrentCell(linha, destino);
                return true;
            }
        }
        // Up leaves the grid only from the product column of the first row, or from a grid with no
        // current row when the column fits.
        if (tecla->key() == Qt::Key_Up && tecla->modifiers() == Qt::NoModifier && linha <= 0 &&
            coluna == kItProduto && campoAcimaItens_) {
            focar(campoAcimaItens_);
            return true;
        }
    }
    if (objeto == meobservacao_produto && evento->type() == QEvent::FocusOut) {
        // The detail belongs to the current row, the one mostrarDetalhamento last showed.
        const int linha = dborcamento->currentRow();
        // The detail is kept in capitals, as typed ones are shown.
        const QString detalhe = ui::applyCase(meobservacao_produto->toPlainText(), ui::CharCase::Upper);
        if (detalhe != meobservacao_produto->toPlainText()) {
            const QSignalBlocker bloqueio(meobservacao_produto);
            meobservacao_produto->setPlainText(detalhe);
        }
        // An unchanged detail is not stored again. For a line without product the text stays in
        // itens_ and waits for the line's own save.
        if (linha >= 0 && linha < itens_.size() && itens_[linha].detalhamento != detalhe) {
            itens_[linha].detalhamento = detalhe;
            if (itens_[linha].produto > 0)
                gravarItemLinha(linha);
        }
    }
    return TfrmCadastroBase::eventFilter(objeto, evento);
}

QString Tfrmmov_orcamento::referenciaLog(const QVariant& codigo) const
{
    return QStringLiteral("Nr. Orçamento ") + codigo.toString();
}

// Gives the buyer's name and code, such as "ALFA ( 25 )", as the log's remark.
QString Tfrmmov_orcamento::observacaoLog() const
{
    const db::Field cliente = query1->field(QStringLiteral("CLIENTE"));
    return query1->field(QStringLiteral("NOME_CLIENTE")).asString().trimmed() + QStringLiteral(" ( ") +
           QString::number(cliente.asInt()) + QStringLiteral(" )");
}
