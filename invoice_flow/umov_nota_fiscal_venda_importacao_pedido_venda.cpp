#include "invoice_flow/umov_nota_fiscal_venda_importacao_pedido_venda.h"
#include "invoice_flow/marcacao_seletor.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uprogresso.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "services/globais.h"
#include "services/importacao_documentos.h"
#include "services/mensagens.h"
#include "services/udm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
enum ColunaPickerPedido { kPpNumero, kPpProduto, kPpDescricao, kPpUnidade, kPpQuantidade, kPpValor, kPpTotal,
                          kPpFaturado, kPpAFaturar, kPpMarca, kPpColunas };
const char* const kCamposPickerPedido[] = {"NUMERO", "PRODUTO", "DESCRICAO_PRODUTO", "UNIDADE_PRODUTO", "QUANTIDADE",
                                           "VALOR", "TOTAL", "QUANTIDADE_FATURADA", "QUANTIDADE_A_FATURAR"};

QLineEdit* campoPickerPedido(QWidget* pai, const char* nome, int largura, bool leitura = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (largura)
        e->setMaximumWidth(largura);
    e->setReadOnly(leitura);
    return e;
}
} // namespace

Tfrmmov_nota_fiscal_venda_importacao_pedido_venda::Tfrmmov_nota_fiscal_venda_importacao_pedido_venda(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_nota_fiscal_venda_importacao_pedido_venda"), parent)
{
    setWindowTitle(QStringLiteral("Importação dos Pedidos de Venda..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    lista_ = std::make_unique<ListaImportacaoPedido>(dm->Interbase, EmpresaAtual, ParametrosListaPedido::daEmpresaAtual());

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral(" Importar os Pedidos:  "), this));
    cbopcao = new QComboBox(this);
    cbopcao->setObjectName(QStringLiteral("cbopcao"));
    cbopcao->addItems({QStringLiteral("Por Número"), QStringLiteral("Por Período")});
    topo->addWidget(cbopcao);
    topo->addStretch();
    raiz->addLayout(topo);

    gbnumero = new QGroupBox(QStringLiteral(" Importação dos Pedidos por Pedido "), this);
    auto* gn = new QGridLayout(gbnumero);
    edtnumero_pedido = campoPickerPedido(gbnumero, "edtnumero_pedido", 90);
    auto* btnpesquisa_pedido = new QPushButton(QStringLiteral("..."), gbnumero);
    btnpesquisa_pedido->setMaximumWidth(28);
    btnfiltrar_numero = new QPushButton(QStringLiteral("Filtrar"), gbnumero);
    edtcliente_numero = campoPickerPedido(gbnumero, "edtcliente_numero", 70, true);
    edtnome_numero = campoPickerPedido(gbnumero, "edtnome_numero", 0, true);
    edtfantasia_numero = campoPickerPedido(gbnumero, "edtfantasia_numero", 200, true);
    gn->addWidget(new QLabel(QStringLiteral("Nº Pedido"), gbnumero), 0, 0);
    gn->addWidget(new QLabel(QStringLiteral("Razão Social / Nome do Cliente"), gbnumero), 0, 4);
    gn->addWidget(new QLabel(QStringLiteral("Nome Fantasia"), gbnumero), 0, 5);
    gn->addWidget(edtnumero_pedido, 1, 0);
    gn->addWidget(btnpesquisa_pedido, 1, 1);
    gn->addWidget(btnfiltrar_numero, 1, 2);
    gn->addWidget(edtcliente_numero, 1, 3);
    gn->addWidget(edtnome_numero, 1, 4);
    gn->addWidget(edtfantasia_numero, 1, 5);
    raiz->addWidget(gbnumero);

    gbperiodo = new QGroupBox(QStringLiteral(" Importação dos Pedidos por Período:  "), this);
    auto* gp = new QGridLayout(gbperiodo);
    edtdata_inicial = campoPickerPedido(gbperiodo, "edtdata_inicial", 95);
    edtdata_final = campoPickerPedido(gbperiodo, "edtdata_final", 95);
    edtdata_inicial->setInputMask(QStringLiteral("99/99/9999"));
    edtdata_final->setInputMask(QStringLiteral("99/99/9999"));
    edtcliente = campoPickerPedido(gbperiodo, "edtcliente", 70);
    auto* btnpesquisa_cliente = new QPushButton(QStringLiteral("..."), gbperiodo);
    btnpesquisa_cliente->setMaximumWidth(28);
    edtnome_cliente = campoPickerPedido(gbperiodo, "edtnome_cliente", 0, true);
    edtfantasia_cliente = campoPickerPedido(gbperiodo, "edtfantasia_cliente", 200, true);
    btnfiltrar_periodo = new QPushButton(QStringLiteral("Filtrar"), gbperiodo);
    gp->addWidget(new QLabel(QStringLiteral("Data Inicial"), gbperiodo), 0, 0);
    gp->addWidget(new QLabel(QStringLiteral("Data Final"), gbperiodo), 0, 1);
    gp->addWidget(new QLabel(QStringLiteral("Cliente"), gbperiodo), 0, 2);
    gp->addWidget(edtdata_inicial, 1, 0);
    gp->addWidget(edtdata_final, 1, 1);
    gp->addWidget(edtcliente, 1, 2);
    gp->addWidget(btnpesquisa_cliente, 1, 3);
    gp->addWidget(edtnome_cliente, 1, 4);
    gp->addWidget(edtfantasia_cliente, 1, 5);
    gp->addWidget(btnfiltrar_periodo, 1, 6);
    raiz->addWidget(gbperiodo);

    dbitens = new QTableWidget(0, kPpColunas, this);
    dbitens->setObjectName(QStringLiteral("dbitens"));
    dbitens->setHorizontalHeaderLabels({QStringLiteral("Nº Pedido"), QStringLiteral("Produto"),
                                        QStringLiteral("Descrição do Produto"), QStringLiteral("UN"),
                                        QStringLiteral("Quantidade"), QStringLiteral("Valor"), QStringLiteral("Total"),
                                        QStringLiteral("Qtde. Faturado"), QStringLiteral("A Faturar"),
                                        QStringLiteral(" ")});
    const int larguras[] = {65, 60, 250, 35, 80, 80, 80, 85, 80, 25};
    for (int c = 0; c < kPpColunas; ++c)
        dbitens->setColumnWidth(c, larguras[c]);
    dbitens->verticalHeader()->hide();
    dbitens->setEditTriggers(QAbstractItemView::AllEditTriggers);
    raiz->addWidget(dbitens, 1);

    auto* baixo = new QHBoxLayout;
    ckmarcar = new QCheckBox(kCaptionDesmarcarTodosProdutos, this);
    ckmarcar->setObjectName(QStringLiteral("ckmarcar"));
    baixo->addWidget(ckmarcar);
    baixo->addStretch();
    btnImportar = new QPushButton(QStringLiteral("Importar"), this);
    btnLimpar = new QPushButton(QStringLiteral("Limpar"), this);
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    for (auto* b : {btnImportar, btnLimpar, btnSair})
        baixo->addWidget(b);
    raiz->addLayout(baixo);

    connect(cbopcao, &QComboBox::currentIndexChanged, this, [this](int i) {
        gbnumero->setVisible(i == 0);
        gbperiodo->setVisible(i == 1);
        (i == 0 ? edtnumero_pedido : edtdata_inicial)->setFocus();
    });
    connect(btnfiltrar_numero, &QPushButton::clicked, this, [this] { FiltrarNumero(); });
    connect(btnfiltrar_periodo, &QPushButton::clicked, this, [this] { FiltrarPeriodo(); });
    connect(btnpesquisa_pedido, &QPushButton::clicked, this, [this] { pesquisarPedido(); });
    connect(btnpesquisa_cliente, &QPushButton::clicked, this, [this] { pesquisarCliente(); });
    connect(edtnumero_pedido, &QLineEdit::editingFinished, this, [this] { lerPedido(); });
    connect(edtcliente, &QLineEdit::editingFinished, this, [this] { lerCliente(); });
    connect(btnImportar, &QPushButton::clicked, this, [this] { btnImportarClick(); });
    connect(btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    connect(ckmarcar, &QCheckBox::clicked, this, [this] { MarcarTodosClick(); });
    connect(dbitens, &QTableWidget::cellClicked, this, [this](int linha, int coluna) {
        if (coluna == kPpMarca) {
            lista_->AlternarMarca(linha);
            mostrarLinha(linha);
        }
    });
    connect(dbitens, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* celula) {
        if (mostrando_ || celula->column() != kPpAFaturar)
            return;
        QString texto = celula->text();
        texto.replace(QLatin1Char('.'), QLatin1Char(','));
        const QString msg = lista_->DefinirAFaturar(celula->row(), os::parseNumber(QStringLiteral("0") + texto));
        if (!msg.isEmpty())
            MensagemAtencao(msg);
        mostrarLinha(celula->row());
    });
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisarPedido(); }, false, edtnumero_pedido});
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisarCliente(); }, false, edtcliente});
    keys().addAction({Qt::Key_F7, Qt::NoModifier, [this] {
                          if (!ckmarcar->isVisible())
                              return;
                          ckmarcar->setChecked(!ckmarcar->isChecked());
                          MarcarTodosClick();
                      }});
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dbitens});
    keys().setEnterAsTab(true);
    keys().setArrowsMoveFocus(true);
    keys().setEscapeCloses(true);
    resize(839, 492);
}

Tfrmmov_nota_fiscal_venda_importacao_pedido_venda::~Tfrmmov_nota_fiscal_venda_importacao_pedido_venda() = default;

void Tfrmmov_nota_fiscal_venda_importacao_pedido_venda::screenShown()
{
    importacao::DefinirPedidosSelecionados({});
    btnLimparClick();
}

void Tfrmmov_nota_fiscal_venda_importacao_pedido_venda::btnLimparClick()
{
    for (QLineEdit* e : {edtnumero_pedido, edtcliente_numero, edtnome_numero, edtfantasia_numero, edtdata_inicial,
                         edtdata_final, edtcliente, edtnome_cliente, edtfantasia_cliente})
        e->clear();
    ckmarcar->setChecked(false);
    ckmarcar->setText(kCaptionDesmarcarTodosProdutos);
    ckmarcar->hide();
    lista_->Limpar();
    mostrarLista();
    cbopcao->setCurrentIndex(1);
    cbopcao->setCurrentIndex(0);
}

void Tfrmmov_nota_fiscal_venda_importacao_pedido_venda::mostrarLista()
{
    mostrando_ = true;
    dbitens->setRowCount(lista_->lista->recordCount());
    mostrando_ = false;
    for (int i = 0; i < dbitens->rowCount(); ++i)
        mostrarLinha(i);
}

void Tfrmmov_nota_fiscal_venda_importacao_pedido_venda::mostrarLinha(int linha)
{
    mostrando_ = true;
    auto& l = *lista_->lista;
    const int casas = ParametrosListaPedido::daEmpresaAtual().casasQuantidade();
    for (int c = 0; c < kPpColunas; ++c) {
        QString texto;
        if (c == kPpMarca) {
            texto = l.fieldAt(linha, l.fieldIndex(QStringLiteral("REGISTRO_SELECIONADO"))).asString() == QLatin1String("2")
                        ? QStringLiteral("✔")
                        : QString();
        } else {
            const db::Field f = l.fieldAt(linha, l.fieldIndex(QString::fromLatin1(kCamposPickerPedido[c])));
            if (c == kPpQuantidade || c == kPpFaturado || c == kPpAFaturar)
                texto = os::formatNumber(f.asDouble(), casas);
            else if (c == kPpValor || c == kPpTotal)
                texto = os::formatNumber(f.asDouble(), 2);
            else
                texto = f.asString();
        }
        auto* celula = dbitens->item(linha, c);
        if (!celula)
            dbitens->setItem(linha, c, celula = new QTableWidgetItem);
        celula->setText(texto);
        if (c != kPpAFaturar)
            celula->setFlags(celula->flags() & ~Qt::ItemIsEditable);
    }
    mostrando_ = false;
}

void Tfrmmov_nota_fiscal_venda_importacao_pedido_venda::lerPedido()
{
    db::Transaction tr(dm->Interbase, {"read_committed", "rec_version"});
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT P.NUMERO, P.CLIENTE, CL.NOME, CL.FANTASIA FROM PEDIDO_VENDA P "
                                   "LEFT OUTER JOIN CLIENTE CL ON (CL.EMPRESA = P.EMPRESA AND CL.CADASTRO = P.CLIENTE) "
                                   "WHERE P.EMPRESA = :E AND P.NUMERO = :N"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("N"), (QStringLiteral("0") + edtnumero_pedido->text().trimmed()).toInt());
    q.open();
    const bool achou = !q.isEmpty();
    if (!achou)
        edtnumero_pedido->clear();
    edtcliente_numero->setText(achou ? q.field(1).asString() : QString());
    edtnome_numero->setText(achou ? q.field(2).asString() : QString());
    edtfantasia_numero->setText(achou ? q.field(3).asString() : QString());
}

void Tfrmmov_nota_fiscal_venda_importacao_pedido_venda::lerCliente()
{
    db::Transaction tr(dm->Interbase, {"read_committed", "rec_version"});
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT NOME, FANTASIA FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), (QStringLiteral("0") + edtcliente->text().trimmed()).toInt());
    q.open();
    const bool achou = !q.isEmpty();
    if (!achou)
        edtcliente->clear();
    edtnome_cliente->setText(achou ? q.field(0).asString() : QString());
    edtfantasia_cliente->setText(achou ? q.field(1).asString() : QString());
}

void Tfrmmov_nota_fiscal_venda_importacao_pedido_venda::pesquisarPedido()
{
    IndicePesquisaNome = QStringLiteral("IDXEMISSAO_PEDIDO_VENDA");
    ModoPesquisa = QStringLiteral("s");
    TextoPesquisa.clear();
    CodigoSelecionado = 0;
    AbrirFormulario(QStringLiteral("Tfrmcons_pedido_venda"), nullptr, true);
    TituloTelaAtiva = windowTitle();
    if (CodigoSelecionado != 0) {
        edtnumero_pedido->setText(QString::number(CodigoSelecionado));
        lerPedido();
    }
}

void Tfrmmov_nota_fiscal_venda_importacao_pedido_venda::pesquisarCliente()
{
    IndicePesquisaNome = QStringLiteral("IDXNOME_CLIENTE");
    IndicePesquisaAlternativo = QStringLiteral("IDXFANTASIA_CLIENTE");
    ModoPesquisa = QStringLiteral("n");
    TextoPesquisa = edtnome_cliente->text();
    CodigoSelecionado = 0;
    FiltroPesquisa.limpar();
    AbrirFormulario(QStringLiteral("Tfrmcons_cliente"), nullptr, true);
    TituloTelaAtiva = windowTitle();
    if (CodigoSelecionado != 0) {
        edtcliente->setText(QString::number(CodigoSelecionado));
        lerCliente();
    }
    IndicePesquisaNome.clear();
    IndicePesquisaAlternativo.clear();
}

void Tfrmmov_nota_fiscal_venda_importacao_pedido_venda::FiltrarNumero()
{
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Produtos. Aguarde..."), true);
    const QString msg = lista_->FiltrarPorNumero((QStringLiteral("0") + edtnumero_pedido->text().trimmed()).toInt());
    FecharBarraProgresso();
    if (!msg.isEmpty()) {
        MensagemAtencao(msg);
        edtnumero_pedido->setFocus();
        return;
    }
    mostrarLista();
    ckmarcar->show();
    dbitens->setFocus();
}

void Tfrmmov_nota_fiscal_venda_importacao_pedido_venda::FiltrarPeriodo()
{
    const QDate inicial = QDate::fromString(edtdata_inicial->text(), QStringLiteral("dd/MM/yyyy"));
    const QDate final_ = QDate::fromString(edtdata_final->text(), QStringLiteral("dd/MM/yyyy"));
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Produtos. Aguarde..."), true);
    const QString msg = lista_->FiltrarPorPeriodo(inicial, final_, (QStringLiteral("0") + edtcliente->text().trimmed()).toInt());
    FecharBarraProgresso();
    if (!msg.isEmpty()) {
        MensagemAtencao(msg);
        (!inicial.isValid() ? edtdata_inicial : !final_.isValid() ? edtdata_final : edtcliente)->setFocus();
        return;
    }
    mostrarLista();
    ckmarcar->show();
    dbitens->setFocus();
    if (dbitens->rowCount() > 0)
        dbitens->setCurrentCell(0, kPpAFaturar);
}

void Tfrmmov_nota_fiscal_venda_importacao_pedido_venda::MarcarTodosClick()
{
    if (!MarcarTodosSeletor(ckmarcar, [this](bool marcar) { lista_->MarcarTodos(marcar); }))
        return;
    mostrarLista();
    dbitens->setFocus();
}

void Tfrmmov_nota_fiscal_venda_importacao_pedido_venda::btnImportarClick()
{
    if (!Confirmar(QStringLiteral("Deseja realmente importar os itens selecionados?")))
        return;
    if (!lista_->Importar()) {
        MensagemAtencao(kMsgNenhumProdutoSelecionado);
        dbitens->setFocus();
        return;
    }
    close();
}
