#include "invoice_flow/umov_nota_fiscal_venda_importacao_controle_interno.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uprogresso.h"
#include "invoice_flow/importacao_pedido_venda.h"
#include "invoice_flow/picker_importacao.h"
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
enum ColunaPickerControle { kPcNumero, kPcProduto, kPcDescricao, kPcUnidade, kPcQuantidade, kPcValor, kPcTotal,
                            kPcMarca, kPcColunas };
const char* const kCamposPickerControle[] = {"NUMERO", "PRODUTO", "DESCRICAO_PRODUTO", "UNIDADE_PRODUTO",
                                             "QUANTIDADE", "VALOR", "TOTAL"};
} // namespace

Tfrmmov_nota_fiscal_venda_importacao_controle_interno::Tfrmmov_nota_fiscal_venda_importacao_controle_interno(
    QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_nota_fiscal_venda_importacao_controle_interno"), parent)
{
    setWindowTitle(QStringLiteral("Importação dos Controles Internos"));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    lista_ = std::make_unique<ListaImportacaoControleInterno>(dm->Interbase, EmpresaAtual);

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral(" Opção de Importação "), this));
    cbopcao = new QComboBox(this);
    cbopcao->setObjectName(QStringLiteral("cbopcao"));
    cbopcao->addItems({QStringLiteral("Por Número"), QStringLiteral("Por Período")});
    topo->addWidget(cbopcao);
    topo->addStretch();
    raiz->addLayout(topo);

    gbnumero = new QGroupBox(QStringLiteral(" Importação do Controle Interno por Número"), this);
    auto* gn = new QGridLayout(gbnumero);
    edtnumero_controle = CampoPicker(gbnumero, "edtnumero_controle", 90);
    auto* btnpesquisa_controle = new QPushButton(QStringLiteral("..."), gbnumero);
    btnpesquisa_controle->setMaximumWidth(28);
    btnfiltrar_numero = new QPushButton(QStringLiteral("Filtrar"), gbnumero);
    edtcliente_numero = CampoPicker(gbnumero, "edtcliente_numero", 70, true);
    edtnome_numero = CampoPicker(gbnumero, "edtnome_numero", 0, true);
    edtfantasia_numero = CampoPicker(gbnumero, "edtfantasia_numero", 200, true);
    gn->addWidget(new QLabel(QStringLiteral("Nº Controle"), gbnumero), 0, 0);
    gn->addWidget(new QLabel(QStringLiteral("Razão Social / Nome do Cliente"), gbnumero), 0, 4);
    gn->addWidget(new QLabel(QStringLiteral("Nome Fantasia"), gbnumero), 0, 5);
    gn->addWidget(edtnumero_controle, 1, 0);
    gn->addWidget(btnpesquisa_controle, 1, 1);
    gn->addWidget(btnfiltrar_numero, 1, 2);
    gn->addWidget(edtcliente_numero, 1, 3);
    gn->addWidget(edtnome_numero, 1, 4);
    gn->addWidget(edtfantasia_numero, 1, 5);
    raiz->addWidget(gbnumero);

    gbperiodo = new QGroupBox(QStringLiteral(" Importação dos Controles Internos por Período "), this);
    auto* gp = new QGridLayout(gbperiodo);
    edtdata_inicial = CampoPicker(gbperiodo, "edtdata_inicial", 95);
    edtdata_final = CampoPicker(gbperiodo, "edtdata_final", 95);
    edtdata_inicial->setInputMask(QStringLiteral("99/99/9999"));
    edtdata_final->setInputMask(QStringLiteral("99/99/9999"));
    edtcliente = CampoPicker(gbperiodo, "edtcliente", 70);
    auto* btnpesquisa_cliente = new QPushButton(QStringLiteral("..."), gbperiodo);
    btnpesquisa_cliente->setMaximumWidth(28);
    edtnome_cliente = CampoPicker(gbperiodo, "edtnome_cliente", 0, true);
    edtfantasia_cliente = CampoPicker(gbperiodo, "edtfantasia_cliente", 200, true);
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

    dbitens = new QTableWidget(0, kPcColunas, this);
    dbitens->setObjectName(QStringLiteral("dbitens"));
    dbitens->setHorizontalHeaderLabels({QStringLiteral("Número"), QStringLiteral("Produto"),
                                        QStringLiteral("Descrição do Produto"), QStringLiteral("UN"),
                                        QStringLiteral("Quantidade"), QStringLiteral("Valor"), QStringLiteral("Total"),
                                        QStringLiteral(" ")});
    const int larguras[] = {65, 60, 300, 35, 90, 90, 90, 25};
    for (int c = 0; c < kPcColunas; ++c)
        dbitens->setColumnWidth(c, larguras[c]);
    dbitens->verticalHeader()->hide();
    dbitens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbitens->setSelectionBehavior(QAbstractItemView::SelectRows);
    raiz->addWidget(dbitens, 1);

    auto* baixo = new QHBoxLayout;
    ckmarcar = new QCheckBox(kCaptionDesmarcarPicker, this);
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
        if (i == 0)
            edtnumero_controle->setFocus();
        else if (i == 1)
            edtdata_inicial->setFocus();
    });
    connect(btnfiltrar_numero, &QPushButton::clicked, this, [this] { FiltrarNumero(); });
    connect(btnfiltrar_periodo, &QPushButton::clicked, this, [this] { FiltrarPeriodo(); });
    connect(btnpesquisa_controle, &QPushButton::clicked, this, [this] { pesquisarControle(); });
    auto pesquisarCliente = [this] {
        PesquisarClientePicker(this, edtcliente, edtnome_cliente, edtfantasia_cliente);
    };
    connect(btnpesquisa_cliente, &QPushButton::clicked, this, pesquisarCliente);
    connect(edtnumero_controle, &QLineEdit::editingFinished, this, [this] { lerControle(); });
    connect(edtcliente, &QLineEdit::editingFinished, this,
            [this] { LerClientePicker(edtcliente, edtnome_cliente, edtfantasia_cliente); });
    connect(btnImportar, &QPushButton::clicked, this, [this] { btnImportarClick(); });
    connect(btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    connect(ckmarcar, &QCheckBox::clicked, this, [this] { MarcarTodosClick(); });
    connect(dbitens, &QTableWidget::cellClicked, this, [this](int linha, int) {
        lista_->AlternarMarca(linha);
        mostrarLista();
        dbitens->selectRow(linha);
    });
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisarControle(); }, false, edtnumero_controle});
    keys().addAction({Qt::Key_F4, Qt::NoModifier, pesquisarCliente, false, edtcliente});
    keys().addAction({Qt::Key_F3, Qt::NoModifier,
                      [this] { AbrirCadastroPicker(this, QStringLiteral("Tfrmmov_controle_interno")); }, false,
                      edtnumero_controle});
    keys().addAction({Qt::Key_F3, Qt::NoModifier,
                      [this] { AbrirCadastroPicker(this, QStringLiteral("Tfrmcad_cliente")); }, false, edtcliente});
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
    resize(783, 491);
}

Tfrmmov_nota_fiscal_venda_importacao_controle_interno::~Tfrmmov_nota_fiscal_venda_importacao_controle_interno() = default;

void Tfrmmov_nota_fiscal_venda_importacao_controle_interno::screenShown() { btnLimparClick(); }

void Tfrmmov_nota_fiscal_venda_importacao_controle_interno::btnLimparClick()
{
    for (QLineEdit* e : {edtnumero_controle, edtcliente_numero, edtnome_numero, edtfantasia_numero, edtdata_inicial,
                         edtdata_final, edtcliente, edtnome_cliente, edtfantasia_cliente})
        e->clear();
    ckmarcar->setChecked(false);
    ckmarcar->setText(kCaptionDesmarcarPicker);
    ckmarcar->hide();
    lista_->Limpar();
    mostrarLista();
    // No way of filtering is chosen until the user picks one.
    cbopcao->setCurrentIndex(-1);
    gbnumero->hide();
    gbperiodo->hide();
}

void Tfrmmov_nota_fiscal_venda_importacao_controle_interno::mostrarLista()
{
    auto& l = *lista_->lista;
    dbitens->setRowCount(l.recordCount());
    const int marca = l.fieldIndex(QStringLiteral("REGISTRO_SELECIONADO"));
    for (int linha = 0; linha < dbitens->rowCount(); ++linha) {
        for (int c = 0; c < kPcColunas; ++c) {
            QString texto;
            if (c == kPcMarca) {
                texto = l.fieldAt(linha, marca).asString() == QLatin1String("2") ? QStringLiteral("✔") : QString();
            } else {
                const db::Field f = l.fieldAt(linha, l.fieldIndex(QString::fromLatin1(kCamposPickerControle[c])));
                texto = c == kPcQuantidade                 ? os::formatNumber(f.asDouble(), 3)
                        : c == kPcValor || c == kPcTotal   ? os::formatNumber(f.asDouble(), 2)
                                                           : f.asString();
            }
            auto* celula = dbitens->item(linha, c);
            if (!celula)
                dbitens->setItem(linha, c, celula = new QTableWidgetItem);
            celula->setText(texto);
        }
    }
}

void Tfrmmov_nota_fiscal_venda_importacao_controle_interno::lerControle()
{
    db::Transaction tr(dm->Interbase, {"read_committed", "rec_version"});
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT C.NUMERO, C.CLIENTE, CL.NOME, CL.FANTASIA FROM CONTROLE_INTERNO C "
                                   "LEFT OUTER JOIN CLIENTE CL ON (CL.EMPRESA = C.EMPRESA AND CL.CADASTRO = C.CLIENTE) "
                                   "WHERE C.EMPRESA = :E AND C.NUMERO = :N"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("N"), (QStringLiteral("0") + edtnumero_controle->text().trimmed()).toInt());
    q.open();
    const bool achou = !q.isEmpty();
    if (!achou)
        edtnumero_controle->clear();
    edtcliente_numero->setText(achou ? q.field(1).asString() : QString());
    edtnome_numero->setText(achou ? q.field(2).asString() : QString());
    edtfantasia_numero->setText(achou ? q.field(3).asString() : QString());
}

void Tfrmmov_nota_fiscal_venda_importacao_controle_interno::pesquisarControle()
{
    IndicePesquisaNome = QStringLiteral("IDXEMISSAO_CONTROLE_INTERNO");
    ModoPesquisa = QStringLiteral("s");
    TextoPesquisa.clear();
    CodigoSelecionado = 0;
    AbrirFormulario(QStringLiteral("Tfrmcons_controle_interno"), nullptr, true);
    TituloTelaAtiva = windowTitle();
    if (CodigoSelecionado != 0) {
        edtnumero_controle->setText(QString::number(CodigoSelecionado));
        lerControle();
    }
}

void Tfrmmov_nota_fiscal_venda_importacao_controle_interno::FiltrarNumero()
{
    AbrirBarraProgresso(0, kMsgFiltrandoPicker, true);
    const QString msg = lista_->FiltrarPorNumero((QStringLiteral("0") + edtnumero_controle->text().trimmed()).toInt());
    FecharBarraProgresso();
    if (!msg.isEmpty()) {
        MensagemAtencao(msg);
        edtnumero_controle->setFocus();
        return;
    }
    mostrarLista();
    ckmarcar->show();
    dbitens->setFocus();
}

void Tfrmmov_nota_fiscal_venda_importacao_controle_interno::FiltrarPeriodo()
{
    const QDate inicial = QDate::fromString(edtdata_inicial->text(), QStringLiteral("dd/MM/yyyy"));
    const QDate final_ = QDate::fromString(edtdata_final->text(), QStringLiteral("dd/MM/yyyy"));
    AbrirBarraProgresso(0, kMsgFiltrandoPicker, true);
    const QString msg =
        lista_->FiltrarPorPeriodo(inicial, final_, (QStringLiteral("0") + edtcliente->text().trimmed()).toInt());
    FecharBarraProgresso();
    if (!msg.isEmpty()) {
        MensagemAtencao(msg);
        (!inicial.isValid() ? edtdata_inicial : !final_.isValid() ? edtdata_final : edtcliente)->setFocus();
        return;
    }
    mostrarLista();
    ckmarcar->show();
    dbitens->setFocus();
}

void Tfrmmov_nota_fiscal_venda_importacao_controle_interno::MarcarTodosClick()
{
    MarcarTodosPicker(ckmarcar, [this](bool marcar) {
        lista_->MarcarTodos(marcar);
        mostrarLista();
        dbitens->setFocus();
    });
}

void Tfrmmov_nota_fiscal_venda_importacao_controle_interno::btnImportarClick()
{
    if (!lista_->Importar()) {
        MensagemAtencao(kMsgNenhumProdutoSelecionado);
        dbitens->setFocus();
        return;
    }
    close();
}
