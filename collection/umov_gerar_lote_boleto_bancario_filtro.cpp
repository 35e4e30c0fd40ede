#include "collection/umov_gerar_lote_boleto_bancario_filtro.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/udm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace {

QDate dataDigitada(const QLineEdit* e)
{
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

Tfrmmov_gerar_lote_boleto_bancario_filtro::Tfrmmov_gerar_lote_boleto_bancario_filtro(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_gerar_lote_boleto_bancario_filtro"), parent)
{
    setWindowTitle(QStringLiteral("Opção de Filtro dos Boletos Bancários"));
    // Part of the screen that opened it: no access check of its own.
    setChecksAccess(false);
    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral(" Opções de Filtro "), this);
    auto* g = new QGridLayout(grupo);
    const auto campo = [this](const char* nome, int largura) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaximumWidth(largura);
        return e;
    };
    cbdata = new QCheckBox(QStringLiteral("Data"), this);
    cbdata->setObjectName(QStringLiteral("cbdata"));
    cbtipo_data = new QComboBox(this);
    cbtipo_data->setObjectName(QStringLiteral("cbtipo_data"));
    cbtipo_data->addItems({QStringLiteral("Emissão"), QStringLiteral("Vencimento"), QStringLiteral("Pagamento")});
    edtdata_inicial = campo("edtdata_inicial", 100);
    edtdata_final = campo("edtdata_final", 100);
    for (QLineEdit* e : {edtdata_inicial, edtdata_final})
        e->setInputMask(QStringLiteral("99/99/9999;_"));
    cbcliente = new QCheckBox(QStringLiteral("Cliente"), this);
    cbcliente->setObjectName(QStringLiteral("cbcliente"));
    edtcliente = campo("edtcliente", 90);
    edtcliente->setAlignment(Qt::AlignRight);
    btncliente = new QToolButton(this);
    btncliente->setObjectName(QStringLiteral("btncliente"));
    btncliente->setText(QStringLiteral("..."));
    btncliente->setFocusPolicy(Qt::NoFocus);
    edtnome_cliente = campo("edtnome_cliente", 400);
    edtnome_cliente->setReadOnly(true);
    edtnome_cliente->setFocusPolicy(Qt::NoFocus);
    cblote = new QCheckBox(QStringLiteral("Nº do Lote do Boleto Bancário"), this);
    cblote->setObjectName(QStringLiteral("cblote"));
    edtlote = campo("edtlote", 90);
    edtlote->setAlignment(Qt::AlignRight);
    // Codes and batch numbers take digits only.
    for (QLineEdit* e : {edtcliente, edtlote})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), e));

    g->addWidget(cbdata, 0, 0);
    g->addWidget(cbtipo_data, 0, 1);
    g->addWidget(edtdata_inicial, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("até"), this), 0, 3);
    g->addWidget(edtdata_final, 0, 4);
    g->addWidget(cbcliente, 1, 0);
    auto* cliente = new QHBoxLayout;
    cliente->addWidget(edtcliente);
    cliente->addWidget(btncliente);
    cliente->addWidget(edtnome_cliente, 1);
    g->addLayout(cliente, 1, 1, 1, 4);
    g->addWidget(cblote, 2, 0, 1, 2);
    g->addWidget(edtlote, 2, 2);
    raiz->addWidget(grupo);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnfiltrar = new QPushButton(QStringLiteral("Filtrar"), this);
    btnfiltrar->setObjectName(QStringLiteral("btnfiltrar"));
    btnlimpar = new QPushButton(QStringLiteral("Limpar"), this);
    btnlimpar->setObjectName(QStringLiteral("btnlimpar"));
    btnsair = new QPushButton(QStringLiteral("Sair"), this);
    btnsair->setObjectName(QStringLiteral("btnsair"));
    for (QPushButton* b : {btnfiltrar, btnlimpar, btnsair}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);

    const auto mostrarData = [this](bool marcado) {
        for (QWidget* w : std::initializer_list<QWidget*>{cbtipo_data, edtdata_inicial, edtdata_final})
            w->setVisible(marcado);
        if (marcado) {
            const QDate hoje = HojeEstacao();
            edtdata_inicial->setText(QDate(hoje.year(), hoje.month(), 1).toString(QStringLiteral("dd/MM/yyyy")));
            edtdata_final->setText(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()).toString(QStringLiteral("dd/MM/yyyy")));
            cbtipo_data->setCurrentIndex(1);
        }
    };
    connect(cbdata, &QCheckBox::toggled, this, mostrarData);
    connect(btnfiltrar, &QPushButton::clicked, this, [this] { btnfiltrarClick(); });
    connect(btnlimpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    connect(btncliente, &QToolButton::clicked, this, [this] { pesquisarCliente(); });
    connect(edtcliente, &QLineEdit::editingFinished, this, [this] { edtclienteExit(); });
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisarCliente(); }, false, edtcliente});
    keys().addAction({Qt::Key_F3, Qt::NoModifier,
                      [this] {
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcad_cliente"), nullptr, true);
                      },
                      false, edtcliente});
    keys().setEnterAsTab(true);
    keys().setArrowsMoveFocus(true);
    keys().setEscapeCloses(true);
    mostrarData(false);
}

void Tfrmmov_gerar_lote_boleto_bancario_filtro::screenShown()
{
    btnlimparClick();
}

void Tfrmmov_gerar_lote_boleto_bancario_filtro::btnlimparClick()
{
    filtro_.limpar();
    for (QCheckBox* c : {cbdata, cbcliente, cblote})
        c->setChecked(false);
    for (QLineEdit* e : {edtdata_inicial, edtdata_final, edtcliente, edtnome_cliente, edtlote})
        e->clear();
    cbtipo_data->setCurrentIndex(1);
    cbdata->setFocus();
}

bool Tfrmmov_gerar_lote_boleto_bancario_filtro::edtclienteExit()
{
    const int codigo = edtcliente->text().trimmed().toInt();
    std::optional<QString> nome;
    if (codigo > 0) {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        db::Query q(tr, QStringLiteral("SELECT NOME FROM CLIENTE WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), codigo);
        q.open();
        if (!q.isEmpty())
            nome = q.field(0).asString();
        tr.commit();
    }
    return CodigoDigitadoNoCampo(edtcliente, edtnome_cliente, QStringLiteral("Cliente"), nome);
}

void Tfrmmov_gerar_lote_boleto_bancario_filtro::pesquisarCliente()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.texto = edtnome_cliente->text();
    pedido.indiceNome = QStringLiteral("IDXNOME_CLIENTE");
    pedido.indiceAlternativo = QStringLiteral("IDXFANTASIA_CLIENTE");
    RespostaPesquisa r;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_cliente"), nullptr, true); });
    }
    if (!r.escolheu() || r.codigo == 0)
        return;
    edtcliente->setText(QString::number(r.codigo));
    edtclienteExit();
}

void Tfrmmov_gerar_lote_boleto_bancario_filtro::btnfiltrarClick()
{
    FiltroPesquisaEstruturado f;
    if (cbdata->isChecked()) {
        const QDate inicial = dataDigitada(edtdata_inicial);
        if (!inicial.isValid()) {
            MensagemAtencao(QStringLiteral("Data Inicial não Informado ou Inválido. Verifique..."));
            edtdata_inicial->setFocus();
            return;
        }
        const QDate final_ = dataDigitada(edtdata_final);
        if (!final_.isValid()) {
            MensagemAtencao(QStringLiteral("Data Final não Informado ou Inválido. Verifique..."));
            edtdata_final->setFocus();
            return;
        }
        // "Pagamento" filters the date the title was paid.
        const QString coluna = cbtipo_data->currentIndex() == 0   ? QStringLiteral("R.EMISSAO")
                               : cbtipo_data->currentIndex() == 2 ? QStringLiteral("R.DATA_RECEBIMENTO")
                                                                  : QStringLiteral("R.VENCIMENTO");
        AcrescentarPeriodoPesquisa(f, coluna, inicial, final_);
    }
    if (cbcliente->isChecked()) {
        if (!edtclienteExit())
            return;
        if (edtnome_cliente->text().isEmpty() && edtcliente->text().isEmpty()) {
            MensagemAtencao(QStringLiteral("Cliente não Informado. Preencha o Campo para Continuar..."));
            edtcliente->setFocus();
            return;
        }
        f.condicoes << CondicaoPesquisa{QStringLiteral("R.CLIENTE"), QStringLiteral("="),
                                        edtcliente->text().trimmed().toInt()};
    }
    if (cblote->isChecked()) {
        const int lote = edtlote->text().trimmed().toInt();
        if (lote <= 0) {
            MensagemAtencao(QStringLiteral("Nº do Lote do Boleto não Informado ou Inválido. Verifique..."));
            edtlote->setFocus();
            return;
        }
        f.condicoes << CondicaoPesquisa{QStringLiteral("R.BOLETO_LOTE"), QStringLiteral("="), lote};
    }
    filtro_ = f;
    accept();
}
