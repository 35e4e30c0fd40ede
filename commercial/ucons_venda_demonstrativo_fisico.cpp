/*
 * Shows the quantities sold in each month of six years, ending with the workstation's current
 * year, for one product or one reference. A code typed or picked from a lookup goes through
 * edtcadastroExit, which shows its description; btngerarClick looks the code up again, has
 * CalcularDemonstrativoFisico do the sums and spreads the result over the captions, the totals and
 * the twelve rows of tbtemp behind the grid. porReferencia chooses the branch at each of these
 * steps. The queries made here share tr_, which btngerarClick commits, so each handler calls
 * ensureActive before reading.
 */
#include "commercial/ucons_venda_demonstrativo_fisico.h"
#include "platform/ui/screen.h"

#include "commercial/pesquisa_commercial.h"
#include "commercial/ucons_venda_posicao_global.h"
#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/uprogresso.h"
#include "parties/campos_parte.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/table_model.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The year columns' titles (empty: none).
void titulosAnos(QTableView* grade, const QStringList& titulos)
{
    // The cast is unchecked: it relies on the grid coming from CriarGradeConsultaCommercial, which
    // installs a ui::DataTableModel.
    auto* modelo = static_cast<ui::DataTableModel*>(grade->model());
    QList<ui::ColumnSpec> colunas;
    for (int i = 0; i < modelo->columnCount(); ++i)
        colunas << modelo->column(i);
    // Column 0 is the month and keeps its caption, so title 0 goes to column 1 and title 5 to
    // column 6. A short or empty list leaves the remaining captions blank.
    for (int i = 1; i < colunas.size(); ++i)
        colunas[i].caption = titulos.value(i - 1, QStringLiteral(" ")); // blank, not the field's name
    modelo->setColumns(colunas);
    // Widths are applied again from the column specs after the columns are replaced.
    for (int i = 0; i < colunas.size(); ++i)
        grade->setColumnWidth(i, colunas[i].width);
}

} // namespace

Tfrmcons_venda_demonstrativo_fisico::Tfrmcons_venda_demonstrativo_fisico(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_venda_demonstrativo_fisico"), parent)
{
    setWindowTitle(QStringLiteral("Consulta do Demonstrativo Físico das Vendas..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    tr_ = std::make_unique<db::Transaction>(
        dm->Interbase, db::readCommittedNoWait());
    // The table gets its fields and is opened before the grid is created, because the grid's model
    // is built on it. The field order matters too: btngerarClick appends its rows by position.
    tbtemp = std::make_unique<db::MemoryTable>();
    tbtemp->addField(QStringLiteral("MES"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("MES_EXTENSO"), db::FieldType::VarChar, 10);
    // The number is padded to two digits, so i = 1 gives ANO_01. The grid columns below build
    // their field names with the same expression, and the two must stay alike.
    for (int i = 1; i <= 6; ++i)
        tbtemp->addField(QStringLiteral("ANO_%1").arg(i, 2, 10, QLatin1Char('0')), db::FieldType::Double);
    tbtemp->open();

    auto* raiz = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    auto* filtro = new QGroupBox(QStringLiteral(" Filtrar pelo "), this);
    filtro->setObjectName(QStringLiteral("rgfiltrar"));
    auto* f = new QHBoxLayout(filtro);
    rbproduto = new QRadioButton(QStringLiteral("Produto"), filtro);
    rbreferencia = new QRadioButton(QStringLiteral("Referência"), filtro);
    f->addWidget(rbproduto);
    f->addWidget(rbreferencia);
    linha->addWidget(filtro);
    lblcadastro = new QLabel(this);
    edtcadastro = new QLineEdit(this);
    edtcadastro->setObjectName(QStringLiteral("edtcadastro"));
    edtcadastro->setMaximumWidth(150);
    lblcadastro->setBuddy(edtcadastro);
    auto* botao = new QToolButton(this);
    botao->setText(QStringLiteral("..."));
    // Without focus of its own, a click on the button leaves the cursor in edtcadastro, so the
    // click does not set off editingFinished on a half-typed code.
    botao->setFocusPolicy(Qt::NoFocus);
    lbldescricao = new QLabel(this);
    edtdescricao = new QLineEdit(this);
    edtdescricao->setObjectName(QStringLiteral("edtdescricao"));
    edtdescricao->setEnabled(false);
    linha->addWidget(lblcadastro);
    linha->addWidget(edtcadastro);
    linha->addWidget(botao);
    linha->addWidget(lbldescricao);
    linha->addWidget(edtdescricao, 1);
    raiz->addLayout(linha);

    // Each inner list is field, caption, width and display format, in the order
    // CriarGradeConsultaCommercial reads them. The month has no format; the years show no
    // decimals.
    QList<QStringList> colunas{{QStringLiteral("MES_EXTENSO"), QStringLiteral("Mês"), QStringLiteral("150")}};
    for (int i = 1; i <= 6; ++i)
        colunas << QStringList{QStringLiteral("ANO_%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral(" "), QStringLiteral("130"),
                               QStringLiteral("0")};
    dbvenda_fisica = CriarGradeConsultaCommercial(this, QStringLiteral("dbvenda_fisica"), *tbtemp, colunas);
    raiz->addWidget(dbvenda_fisica, 1);
    SubirDaPrimeiraLinha(dbvenda_fisica, edtcadastro);

    auto* totais = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        auto* r = new QLabel(this);
        r->setObjectName(QStringLiteral("lblano_%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("edttotal_ano_%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(130);
        // Three pairs: the first two years on the left, the middle two in the centre, the last two on the right.
        totais->addWidget(r, i % 2, (i / 2) * 2);
        // For i = 3 the label lands in row 1, column 2 and its total in row 1, column 3. Both
        // lists are filled in year order, and btngerarClick relies on index i meaning the same
        // year in each.
        totais->addWidget(e, i % 2, (i / 2) * 2 + 1);
        lblanos << r;
        edttotais << e;
    }
    raiz->addLayout(totais);

    const auto botoes = BarraBotoesCommercial(this, raiz, {{"&Gerar", "btngerar"}, {"&Limpar", "btnlimpar"}, {"&Sair", "btnSair"}});
    // The buttons come back in the order they were listed, so these indexes change if the list
    // does.
    btngerar = botoes[0];
    btnlimpar = botoes[1];
    btnSair = botoes[2];

    // The two radio buttons share a parent and exclude each other, so watching one of them catches
    // a change in either direction. The very first check of rbreferencia does not toggle
    // rbproduto, which is why btnlimparClick calls filtroAlterado itself.
    connect(rbproduto, &QRadioButton::toggled, this, [this] { filtroAlterado(); });
    connect(edtcadastro, &QLineEdit::editingFinished, this, [this] { edtcadastroExit(); });
    connect(botao, &QToolButton::clicked, this, [this] { edtcadastroButtonClick(); });
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { edtcadastroButtonClick(); }, false, edtcadastro});
    // F3 opens the registration form that matches the current filter, so a missing code can be
    // registered from the field where it was typed.
    keys().addAction({Qt::Key_F3, Qt::NoModifier,
                      [this] {
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(porReferencia() ? QStringLiteral("Tfrmcad_referencia")
                                                          : QStringLiteral("Tfrmcad_produto"),
                                          nullptr, true);
                      },
                      false, edtcadastro});
    declareAction(QStringLiteral("gerar"), {[this](ui::Trigger) { btngerarClick(); }, btngerar, Qt::Key_F10, false, true});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5, false, true});
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    TeclasAjudaHistoricoCliente(*this);
    keys().setEnterAsTab(true);
    resize(1150, 600);
}

Tfrmcons_venda_demonstrativo_fisico::~Tfrmcons_venda_demonstrativo_fisico() = default;

bool Tfrmcons_venda_demonstrativo_fisico::porReferencia() const
{
    // Tests rbproduto rather than rbreferencia, so before either is checked the answer is already
    // the reference, the same default that btnlimparClick selects.
    return !rbproduto->isChecked();
}

void Tfrmcons_venda_demonstrativo_fisico::screenShown()
{
    // The constructor leaves the two field labels without text and neither filter checked; this
    // call gives them their first state.
    btnlimparClick();
}

void Tfrmcons_venda_demonstrativo_fisico::filtroAlterado()
{
    // A code entered under one filter has no meaning under the other, so code and description are
    // dropped before the labels change.
    edtcadastro->clear();
    edtdescricao->clear();
    lblcadastro->setText(porReferencia() ? QStringLiteral("Referência") : QStringLiteral("Produto"));
    lbldescricao->setText(porReferencia() ? QStringLiteral("Descrição da Referência do Produto")
                                          : QStringLiteral("Descrição do Produto"));
}

void Tfrmcons_venda_demonstrativo_fisico::btnlimparClick()
{
    tbtemp->emptyTable();
    for (QLabel* l : lblanos)
        l->clear();
    for (QLineEdit* e : edttotais)
        e->clear();
    titulosAnos(dbvenda_fisica, {});
    // This raises toggled on rbproduto just when the product filter was active. The direct call
    // below covers the other cases, at the cost of running twice in that one.
    rbreferencia->setChecked(true);
    filtroAlterado();
    edtcadastro->setFocus();
}

void Tfrmcons_venda_demonstrativo_fisico::edtcadastroExit()
{
    tr_->ensureActive();
    if (porReferencia()) {
        // References are searched in upper case, and a code that is found is written back in that
        // form. An empty field skips the search and is passed on as not found.
        const QString codigo = edtcadastro->text().trimmed().toUpper();
        const auto r = codigo.isEmpty() ? std::nullopt : BuscarCadastroTexto(*tr_, cadastros::referencia(), codigo);
        if (r)
            edtcadastro->setText(codigo);
        // One not on file is refused where it was typed (F3 registers it).
        CodigoDigitadoNoCampo(edtcadastro, edtdescricao, lblcadastro->text(), r);
        return;
    }
    db::Query q(*tr_, QStringLiteral("SELECT DESCRICAO, TIPO_PRODUTO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    // The leading zero turns an empty field into 0 instead of a failed conversion; "12" becomes
    // "012", still 12 because toInt reads base ten. Text with letters also gives 0.
    q.setInt(QStringLiteral("CADASTRO"), (QStringLiteral("0") + edtcadastro->text().trimmed()).toInt());
    q.open();
    const QString tipo = q.isEmpty() || q.field(1).isNull() ? QString() : q.field(1).asString();
    // Type 2 is the one accepted. A null type and a missing row both arrive here as an empty
    // string and are told apart by the isEmpty test below.
    if (tipo == QStringLiteral("2")) {
        edtdescricao->setText(q.field(0).asString());
        return;
    }
    if (q.isEmpty()) {
        CodigoDigitadoNoCampo(edtcadastro, edtdescricao, lblcadastro->text(), std::nullopt);
        return;
    }
    // A row exists from here on, so its description can go into the message. The \r is a carriage
    // return placed before the word "está", not part of it. Code and description are cleared
    // afterwards whatever the type was.
    if (tipo == QStringLiteral("1"))
        MensagemAtencao(QStringLiteral("O Item  ") + q.field(0).asString() +
                        QStringLiteral("\restá configurado somente como Material. Para utilizá-lo, configure-o para Produto."));
    edtcadastro->clear();
    edtdescricao->clear();
}

void Tfrmcons_venda_demonstrativo_fisico::edtcadastroButtonClick()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    if (porReferencia()) {
        pedido.indiceNome = QStringLiteral("IDXDESCRICAO_REFERENCIA");
        const QString r = PesquisarNaTela(pedido, QStringLiteral("Tfrmcons_referencia"), windowTitle()).texto.trimmed();
        // An empty answer means nothing was chosen and leaves the field as it was; one longer than
        // 18 characters is ignored too. setText does not emit editingFinished, so edtcadastroExit
        // has to be called by hand.
        if (!r.isEmpty() && r.size() <= 18) {
            edtcadastro->setText(r);
            edtcadastroExit();
        }
    } else {
        pedido.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
        pedido.indiceAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
        pedido.texto = edtdescricao->text();
        pedido.filtro.tipo = QStringLiteral("Produto");
        const RespostaPesquisa r = PesquisarNaTela(pedido, QStringLiteral("Tfrmcons_produto"), windowTitle());
        if (r.escolheu()) {
            edtcadastro->setText(QString::number(r.codigo));
            edtcadastroExit();
        }
    }
    // Reached whether or not something was chosen. The code is then selected, so typing replaces
    // it.
    IndicePesquisaNome.clear();
    IndicePesquisaAlternativo.clear();
    edtcadastro->setFocus();
    edtcadastro->selectAll();
}

void Tfrmcons_venda_demonstrativo_fisico::btngerarClick()
{
    // The code is looked up again here, as the field may be empty or hold something that
    // edtcadastroExit did not accept.
    tr_->ensureActive();
    const QString codigo = edtcadastro->text().trimmed();
    bool existe = false;
    if (porReferencia()) {
        existe = !codigo.isEmpty() && BuscarCadastroTexto(*tr_, cadastros::referencia(), codigo.toUpper()).has_value();
    } else {
        db::Query q(*tr_, QStringLiteral("SELECT 1 FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), (QStringLiteral("0") + codigo).toInt());
        q.open();
        existe = !q.isEmpty();
    }
    if (!existe) {
        MensagemAtencao(porReferencia() ? QStringLiteral("Referência do Produto não Informado ou Inexistente. Verifique...")
                                        : QStringLiteral("Código do Produto não Informado ou Inexistente. Verifique..."));
        edtcadastro->setFocus();
        return;
    }
    // The bar opens after the code check, so the early return above has no bar to close.
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Dados. Aguarde..."), true);
    const int ano = HojeEstacao().year();
    DemonstrativoFisico d;
    try {
        // The code is passed in the form that was checked: a reference in upper case, a product as
        // a plain number, so "007" goes in as "7".
        d = CalcularDemonstrativoFisico(*tr_, EmpresaAtual, porReferencia(),
                                        porReferencia() ? codigo.toUpper() : QString::number((QStringLiteral("0") + codigo).toInt()),
                                        ano);
        // Ends the read before the result is put on screen. If the calculation or the commit
        // fails, the bar is closed and the error passed on with the previous figures still
        // displayed.
        tr_->commit();
    } catch (...) {
        FecharBarraProgresso();
        throw;
    }
    QStringList anos;
    // The current year comes last: with ano = 2024, i = 0 gives 2019 and i = 5 gives 2024.
    // Captions, labels and totals all follow this order.
    for (int i = 0; i < 6; ++i)
        anos << QString::number(ano - 5 + i);
    titulosAnos(dbvenda_fisica, anos);
    for (int i = 0; i < 6; ++i) {
        const int a = ano - 5 + i;
        lblanos[i]->setText(QStringLiteral("Ano %1 ==>").arg(a));
        edttotais[i]->setText(os::formatNumber(d.totais[i], 0, false));
    }
    tbtemp->emptyTable();
    // m counts from 0 as the index into quantidades, while the stored month and its name count
    // from 1.
    for (int m = 0; m < 12; ++m) {
        QVariantList linha{m + 1, ObterNomeMesExtenso(m + 1)};
        // A zero quantity is stored as null, so a month without sales is not shown as a figure;
        // the totals above do print their zeros.
        for (int i = 0; i < 6; ++i)
            linha << (d.quantidades[m][i] == 0 ? QVariant() : QVariant(d.quantidades[m][i]));
        tbtemp->appendRecord(linha);
    }
    tbtemp->first();
    FecharBarraProgresso();
}
