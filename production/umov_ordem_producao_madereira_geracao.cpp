/*
 * Lets the user mark sales orders, or single items of them, and turns the marked ones into a
 * production order. ValidarFiltros checks the filter fields and fills a FiltroGeracao,
 * btnfiltrarClick hands it to the listing calls, and the rows land in pedidos or itens with their
 * marks in selecionados at the same index. The vectors hold the data: mostrarLista redraws the
 * tables from them, and carregando_ tells the slots that a change comes from the program and not
 * from the user. The group check box decides which view, and so which list, is in use.
 * btnGravarClick gathers the marked rows, stores the order in one transaction, opens its form and
 * then clears the screen.
 */
#include "production/umov_ordem_producao_madereira_geracao.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "frames/colunas_cadastro_grade.h"
#include "frames/tecla_grade.h"
#include "parties/campos_parte.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "services/sistema.h"
#include "services/udm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString tituloGeracaoMadeira = QStringLiteral("Geração da Ordem de Produção...");

// Columns of the order view ("Pedido", "Emissão", "Cliente", name, "Cubagem",
// "Total", the mark) and the typed one of the product view.
constexpr int ColunaPedido = 0, ColunaClientePedido = 2, ColunaTotalPedido = 5, ColunaQuantidadeProduto = 6;

// The widths are matched to the titles by position, so a column added to one list needs its entry
// in the other. Single selection keeps currentRow() as the one row that marking, F4 and Del work
// on.
QTableWidget* gradeGeracao(QWidget* pai, const QString& nome, const QStringList& titulos, const QList<int>& larguras)
{
    auto* g = new QTableWidget(pai);
    g->setObjectName(nome);
    g->setColumnCount(static_cast<int>(titulos.size()));
    g->setHorizontalHeaderLabels(titulos);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    for (int c = 0; c < larguras.size(); ++c)
        g->setColumnWidth(c, larguras[c]);
    return g;
}

// Cells are read-only unless asked otherwise. mostrarLista asks for it in column 0 of the order
// view and column 6 of the product view, the same two columns the cellChanged slots listen to; a
// further editable column would need its own handling there.
QTableWidgetItem* celulaGeracao(const QString& texto, bool direita, bool editavel = false)
{
    auto* i = new QTableWidgetItem(texto);
    if (direita)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (!editavel)
        i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    return i;
}

// Formats with the Brazilian separators whatever the system locale is: 1234.5 with 2 places gives
// "1.234,50".
QString brGeracao(double v, int casas)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', casas);
}

} // namespace

Tfrmmov_ordem_producao_madereira_geracao::Tfrmmov_ordem_producao_madereira_geracao(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_ordem_producao_madereira_geracao"), parent)
{
    setObjectName(QStringLiteral("frmmov_ordem_producao_madereira_geracao"));
    setWindowTitle(tituloGeracaoMadeira);
    AbrirParametrosEmpresa();
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(new QLabel(QStringLiteral("Duplo Clique nos Itens que Deseja Gerar Ordem de Produção."), this));

    auto* grupo = new QGroupBox(QStringLiteral(" Opções de Filtro "), this);
    auto* g = new QGridLayout(grupo);
    // Builds one filter row. The field and the label come in as references to the member pointers,
    // so the call itself fills edtempresa, lbnome_empresa and the like; they are null until their
    // row has been built.
    const auto linhaFiltro = [&](int linha, const QString& rotulo, const QString& nome, QLineEdit*& campo,
                                 QLabel*& descricao) {
        auto* cb = new QCheckBox(rotulo, grupo);
        cb->setObjectName(nome);
        campo = new QLineEdit(grupo);
        campo->setMaximumWidth(90);
        campo->setMaxLength(10);
        descricao = new QLabel(grupo);
        descricao->setMinimumWidth(300);
        g->addWidget(cb, linha, 0);
        g->addWidget(campo, linha, 1);
        g->addWidget(descricao, linha, 2);
        // The slots outlive this call, so they take copies of the two pointers.
        QLineEdit* c = campo;
        QLabel* d = descricao;
        // toggled fires on a change of state and not on creation, so a new row still shows its
        // field although its box is unticked. The first btnlimparClick puts the two in step.
        connect(cb, &QCheckBox::toggled, this, [c, d](bool on) {
            c->setVisible(on);
            d->setVisible(on);
        });
        // Runs on Enter and when the field loses the focus. The result is dropped here;
        // ValidarFiltros reads the code again and stops on a refusal.
        connect(campo, &QLineEdit::editingFinished, this, [this, c, d] { lerNome(c, d); });
        keys().addAction({Qt::Key_F4, Qt::NoModifier, [this, c, d] { pesquisar(c, d); }, false, campo});
        return cb;
    };
    cbfiltrar_empresa = linhaFiltro(0, QStringLiteral("Empresa"), QStringLiteral("cbfiltrar_empresa"), edtempresa,
                                    lbnome_empresa);
    edtempresa->setObjectName(QStringLiteral("edtempresa"));
    cbfiltrar_regiao = linhaFiltro(1, QStringLiteral("Região"), QStringLiteral("cbfiltrar_regiao"), edtregiao,
                                   lbnome_regiao);
    edtregiao->setObjectName(QStringLiteral("edtregiao"));
    cbfiltrar_grupo = linhaFiltro(2, QStringLiteral("Grupo do Produto"), QStringLiteral("cbfiltrar_grupo"), edtgrupo,
                                  lbnome_grupo);
    edtgrupo->setObjectName(QStringLiteral("edtgrupo"));
    cbfiltrar_subgrupo = linhaFiltro(3, QStringLiteral("Subgrupo do Produto"), QStringLiteral("cbfiltrar_subgrupo"),
                                     edtsubgrupo, lbnome_subgrupo);
    edtsubgrupo->setObjectName(QStringLiteral("edtsubgrupo"));
    cbfiltrar_estado = new QCheckBox(QStringLiteral("Estado"), grupo);
    cbfiltrar_estado->setObjectName(QStringLiteral("cbfiltrar_estado"));
    cbestado = new QComboBox(grupo);
    cbestado->setObjectName(QStringLiteral("cbestado"));
    // The blank entry must stay first: btnlimparClick goes back to index 0, and ValidarFiltros
    // takes a blank text as no state chosen.
    cbestado->addItems({QString(), "AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "EX", "GO", "MA", "MG", "MS", "MT",
                        "PA", "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"});
    cbestado->setMaximumWidth(70);
    g->addWidget(cbfiltrar_estado, 4, 0);
    g->addWidget(cbestado, 4, 1);
    connect(cbfiltrar_estado, &QCheckBox::toggled, cbestado, &QWidget::setVisible);
    btnfiltrar = new QPushButton(QStringLiteral("&Filtrar"), grupo);
    btnfiltrar->setObjectName(QStringLiteral("btnfiltrar"));
    g->addWidget(btnfiltrar, 4, 3);
    g->setColumnStretch(2, 1);
    raiz->addWidget(grupo);
    // The group switches the view; the subgroup needs the group.
    connect(cbfiltrar_grupo, &QCheckBox::toggled, this, [this](bool on) {
        // The two boxes call each other without looping, because setChecked on a box already in
        // that state emits nothing. Ticking the subgroup ticks the group, whose slot changes the
        // view; unticking the group unticks the subgroup, whose slot then has nothing to do.
        if (!on)
            cbfiltrar_subgrupo->setChecked(false);
        ExibirListaProdutos(on);
        // While btnlimparClick flips the boxes the focus must stay put, as it sends it to the
        // company field at the end.
        if (on && !carregando_)
            edtgrupo->setFocus();
    });
    connect(cbfiltrar_subgrupo, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            cbfiltrar_grupo->setChecked(true);
    });

    dbpedido = gradeGeracao(this, QStringLiteral("dbpedido"),
                            {QStringLiteral("Pedido"), QStringLiteral("Emissão"), QStringLiteral("Cliente"),
                             QStringLiteral("Razão Social / Nome do Cliente"), QStringLiteral("Cubagem"),
                             QStringLiteral("Total"), QString()},
                            {70, 85, 70, 380, 90, 100, 30});
    dbproduto = gradeGeracao(this, QStringLiteral("dbproduto"),
                             {QStringLiteral("Pedido"), QStringLiteral("Emissão"), QStringLiteral("Cliente"),
                              QStringLiteral("Razão Social / Nome do Cliente"), QStringLiteral("Produto"),
                              QStringLiteral("Descrição Produto"), QStringLiteral("Quantidade"), QString()},
                             {60, 80, 60, 220, 60, 250, 85, 30});
    // A double click selects the order; a typed number takes it.
    dbpedido->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    dbproduto->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    // cellChanged also fires when mostrarLista puts its items in. Without the carregando_ test
    // each redraw would look every order up again and redraw once more from inside itself.
    connect(dbpedido, &QTableWidget::cellChanged, this, [this](int linha, int coluna) {
        if (!carregando_ && coluna == 0)
            tbtempPEDIDOSetText(linha, dbpedido->item(linha, coluna)->text());
    });
    keys().addAction({Qt::Key_F4, Qt::NoModifier,
                      [this] {
                          const int linha = dbpedido->currentRow();
                          // The lookup answers from the order number column alone, the one that
                          // can be typed in.
                          if (linha < 0 || dbpedido->currentColumn() != 0)
                              return;
                          PedidoPesquisa pedido;
                          pedido.indiceNome = QStringLiteral("IDXEMISSAO_PEDIDO_VENDA");
                          pedido.modo = QStringLiteral("s");
                          RespostaPesquisa r = PesquisarDaTela(windowTitle(), pedido,
                                                               QStringLiteral("Tfrmcons_pedido_venda"));
                          // The number chosen takes the same way as a typed one, so it is searched
                          // again and may still leave the row empty.
                          if (r.escolheu())
                              tbtempPEDIDOSetText(linha, QString::number(r.codigo));
                      },
                      false, dbpedido});
    TeclaDaGrade(dbpedido, Qt::Key_Delete, [this] {
        excluirPedido();
        return true;
    }, true);
    TeclaDaGrade(dbpedido, Qt::Key_Down, [this] {
        // With rows 0 to 4, Down on row 3 is left alone and on row 4 opens row 5. On an empty grid
        // currentRow() is -1 and rowCount() - 1 is also -1, so Down opens the first row.
        if (dbpedido->currentRow() < dbpedido->rowCount() - 1)
            return false;
        novaLinhaPedido();
        return true;
    });
    TeclaDaGrade(dbproduto, Qt::Key_Delete, [] { return false; });
    // Moving along a row stops only where something is typed or chosen.
    connect(dbpedido, &QTableWidget::currentCellChanged, this,
            [this](int linha, int coluna) { dbpedidoColEnter(linha, coluna); });
    connect(dbproduto, &QTableWidget::currentCellChanged, this,
            [this](int linha, int coluna) { dbprodutoColEnter(linha, coluna); });
    // A click can leave the cursor on the customer column. A plain Left would step from there to
    // the issue date, and dbpedidoColEnter would send it on to the total, so this goes straight to
    // the order number.
    TeclaDaGrade(dbpedido, Qt::Key_Left, [this] {
        if (dbpedido->currentColumn() != ColunaClientePedido)
            return false;
        dbpedido->setCurrentCell(dbpedido->currentRow(), ColunaPedido);
        return true;
    });
    // Return and the keypad Enter are different key codes and need one entry each.
    for (const int enter : {Qt::Key_Return, Qt::Key_Enter}) {
        TeclaDaGrade(dbpedido, enter, [this] { return gradeEnter(dbpedido); });
        TeclaDaGrade(dbproduto, enter, [this] { return gradeEnter(dbproduto); });
    }
    dbpedido->setMinimumWidth(850);
    raiz->addWidget(dbpedido, 1);
    raiz->addWidget(dbproduto, 1);
    for (QTableWidget* t : {dbpedido, dbproduto}) {
        connect(t, &QTableWidget::cellDoubleClicked, this, [this, t](int, int coluna) {
            // In the quantity column a double click opens the cell for typing, so it must not flip
            // the mark as well.
            if (t == dbproduto && coluna == 6)
                return;
            pm_seleciona_registroClick();
        });
        keys().addAction({Qt::Key_Space, Qt::NoModifier, [this] { pm_seleciona_registroClick(); }, false, t});
        t->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(t, &QWidget::customContextMenuRequested, this,
                [this, t](const QPoint& p) { pmseleciona->exec(t->viewport()->mapToGlobal(p)); });
    }
    pmseleciona = new QMenu(this);
    pmseleciona->addAction(QStringLiteral("&1 - Selecionar o Pedido"), this, [this] { pm_seleciona_registroClick(); });
    connect(dbproduto, &QTableWidget::cellChanged, this, [this](int linha, int coluna) {
        // The bounds test matters because the row number comes from the table and is used as an
        // index into itens.
        if (carregando_ || coluna != 6 || linha < 0 || linha >= static_cast<int>(itens.size()))
            return;
        ItemPendente& i = itens[static_cast<size_t>(linha)];
        bool ok = false;
        const double digitada = os::parseNumber(dbproduto->item(linha, coluna)->text(), &ok);
        // The check is made against quantidadeOriginal and not against the quantity now in the
        // row, so a value typed earlier does not become the new reference. Text that is no number
        // never gets to the check and is refused with the message for a null quantity.
        const QString recusa = ok ? VerificarQuantidadeGeracao(digitada, i.quantidadeOriginal)
                                  : QStringLiteral("Quantidade Negativa ou Nula. Verifique...");
        // Stored with two places, halves going away from zero: 2.125 becomes 2.13. A refused value
        // leaves the item as it was.
        if (recusa.isEmpty())
            i.quantidade = os::roundHalfAway(digitada, 2);
        else
            MensagemAtencao(recusa);
        // The cell is written back from the item, so a refused entry turns back into the last
        // accepted quantity and an accepted one shows its rounding. The flag keeps this setText
        // from entering the slot a second time.
        carregando_ = true;
        dbproduto->item(linha, coluna)->setText(brGeracao(i.quantidade, 2));
        carregando_ = false;
        mostrarTotal();
    });

    auto* rodape = new QHBoxLayout;
    // Created without a text: ExibirListaProdutos gives it the caption that suits the view.
    lbtotal = new QLabel(this);
    lbvalor_total = new QLabel(this);
    lbvalor_total->setObjectName(QStringLiteral("lbvalor_total"));
    lbvalor_total->setMinimumWidth(120);
    lbvalor_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbvalor_total->setFrameShape(QFrame::StyledPanel);
    rodape->addWidget(lbtotal);
    rodape->addWidget(lbvalor_total);
    rodape->addStretch(1);
    btnGravar = new QPushButton(QStringLiteral("&Gerar"), this);
    btnlimpar = new QPushButton(QStringLiteral("Limpar"), this);
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnlimpar->setObjectName(QStringLiteral("btnlimpar"));
    btnSair->setObjectName(QStringLiteral("btnSair"));
    for (QPushButton* b : {btnGravar, btnlimpar, btnSair})
        rodape->addWidget(b);
    raiz->addLayout(rodape);
    // "&Filtrar" leaves the field being typed in first: a code it refuses
    // there stops the filter, told once.
    declareAction(QStringLiteral("filtrar"), {[this](ui::Trigger) { btnfiltrarClick(); }, btnfiltrar, 0, false, true});
    connect(btnlimpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    // F10 (on release) as the button: the field or cell being typed in is
    // left first, and a value its rule refuses stops the generation.
    declareAction(QStringLiteral("gerar"), {[this](ui::Trigger) { btnGravarClick(); }, btnGravar, Qt::Key_F10, true, true});
    TeclasAjudaHistoricoCliente(*this);
    // F3 is bound to the same two fields for which lerNome passes true as the last argument of
    // CodigoDigitadoNoCampo; a change to one list of fields should be made in the other.
    for (QLineEdit* campo : {edtgrupo, edtsubgrupo}) {
        const CadastroCodigo c = campo == edtgrupo ? cadastros::grupoProduto() : cadastros::subgrupoProduto();
        keys().addAction({Qt::Key_F3, Qt::NoModifier, [this, c] { CadastroDaColuna(c.classeCadastro, windowTitle())(); },
                          false, campo});
    }
    resize(900, 600);
}

void Tfrmmov_ordem_producao_madereira_geracao::screenShown()
{
    btnlimparClick();
}

// The box itself is the state of the view, with no separate flag. Code that runs after a toggle
// already sees the new view, even though the lists may still hold what was loaded for the former
// one.
bool Tfrmmov_ordem_producao_madereira_geracao::visaoProdutos() const
{
    return cbfiltrar_grupo->isChecked();
}

void Tfrmmov_ordem_producao_madereira_geracao::ExibirListaProdutos(bool produtos)
{
    lbtotal->setText(produtos ? QStringLiteral("Peso Prod.:") : QStringLiteral("Total M³:"));
    dbproduto->setVisible(produtos);
    dbpedido->setVisible(!produtos);
    // The total is worked out from the list of the view now shown, so it has to be redone on a
    // switch.
    mostrarTotal();
}

// Brings the screen to its starting state: company filter on, the others off, order view, empty
// lists. The lists go first because flipping the group box recalculates the total on the way.
void Tfrmmov_ordem_producao_madereira_geracao::btnlimparClick()
{
    carregando_ = true;
    pedidos.clear();
    itens.clear();
    selecionados.clear();
    // Each box is set to the opposite state and then to the wanted one, so that toggled fires
    // whatever the state was before. A box already in its final state would emit nothing, and its
    // field would stay visible or hidden as it happened to be.
    cbfiltrar_empresa->setChecked(false);
    cbfiltrar_empresa->setChecked(true);
    cbfiltrar_regiao->setChecked(true);
    cbfiltrar_regiao->setChecked(false);
    cbfiltrar_grupo->setChecked(true);
    cbfiltrar_grupo->setChecked(false);
    cbfiltrar_subgrupo->setChecked(true);
    cbfiltrar_subgrupo->setChecked(false);
    // Ticking the subgroup two lines up ticked the group again and brought up the product view;
    // unticking the subgroup does not undo that. This line returns to the order view.
    cbfiltrar_grupo->setChecked(false);
    cbfiltrar_estado->setChecked(true);
    cbfiltrar_estado->setChecked(false);
    // clear() does not emit editingFinished, so emptying the fields starts no lookup.
    for (QLineEdit* e : {edtempresa, edtregiao, edtgrupo, edtsubgrupo})
        e->clear();
    for (QLabel* l : {lbnome_empresa, lbnome_regiao, lbnome_grupo, lbnome_subgrupo})
        l->clear();
    cbestado->setCurrentIndex(0);
    // Released before mostrarLista, which sets and releases the flag on its own.
    carregando_ = false;
    mostrarLista();
    edtempresa->setFocus();
}

bool Tfrmmov_ordem_producao_madereira_geracao::lerNome(QLineEdit* campo, QLabel* nome)
{
    // The leading zero makes a blank field read as 0, while "12" becomes "012" and still reads as
    // 12. Text that does not convert, such as "12a" or a number too large for an int, also gives
    // 0.
    const int codigo = (QStringLiteral("0") + campo->text().trimmed()).toInt();
    db::Transaction trgeral(dm->Interbase, db::readCommittedNoWait());
    std::optional<QString> achado;
    // A subgroup code is looked up within its company and group, so the answer depends on what
    // edtgrupo holds at this moment. The other fields need no more than their own code.
    if (campo == edtsubgrupo) {
        db::Query q(trgeral, QStringLiteral("SELECT DESCRICAO FROM SUBGRUPO_PRODUTO WHERE EMPRESA = :E AND GRUPO = :G "
                                            "AND CADASTRO = :C"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("G"), (QStringLiteral("0") + edtgrupo->text().trimmed()).toInt());
        q.setInt(QStringLiteral("C"), codigo);
        q.open();
        if (!q.isEmpty())
            achado = q.field(0).asString();
    } else {
        const CadastroCodigo c = campo == edtempresa  ? cadastros::empresa()
                                 : campo == edtregiao ? cadastros::regiao()
                                                      : cadastros::grupoProduto();
        if (const auto l = BuscarCadastro(trgeral, c, codigo))
            achado = l->nome;
    }
    // The read ends before the result is dealt with, so no transaction stays open during a
    // refusal.
    trgeral.commit();
    // A code of 0 does not count as found even if a record answers to it. Blank and unknown codes
    // both go on to CodigoDigitadoNoCampo, whose answer becomes the result.
    if (achado && codigo > 0) {
        nome->setText(*achado);
        return true;
    }
    nome->clear();
    // One not on file is refused where it was typed (F3 registers groups and
    // subgroups here).
    const QString rotulo = campo == edtempresa  ? QStringLiteral("Empresa")
                           : campo == edtregiao ? QStringLiteral("Região")
                           : campo == edtgrupo  ? QStringLiteral("Grupo do Produto")
                                                : QStringLiteral("Subgrupo do Produto");
    return CodigoDigitadoNoCampo(campo, nullptr, rotulo, std::nullopt, campo == edtgrupo || campo == edtsubgrupo);
}

void Tfrmmov_ordem_producao_madereira_geracao::pesquisar(QLineEdit* campo, QLabel* nome)
{
    const CadastroCodigo c = campo == edtempresa  ? cadastros::empresa()
                             : campo == edtregiao ? cadastros::regiao()
                             : campo == edtgrupo  ? cadastros::grupoProduto()
                                                  : cadastros::subgrupoProduto();
    PedidoPesquisa pedido;
    pedido.indiceNome = c.indiceNome;
    pedido.modo = campo == edtregiao ? QStringLiteral("s") : QStringLiteral("n");
    if (campo == edtempresa)
        pedido.texto = lbnome_empresa->text();
    QString consulta = c.classeConsulta;
    // Without a registered group the subgroups of every group are offered,
    // and the one chosen brings its group.
    bool semGrupo = false;
    if (campo == edtsubgrupo) {
        const int grupo = (QStringLiteral("0") + edtgrupo->text().trimmed()).toInt();
        // Starts as true so that a blank or zero group counts as none. With a group typed, the
        // register decides: found gives false and limits the search to that group, not found keeps
        // it true.
        semGrupo = true;
        if (grupo > 0) {
            db::Transaction trgeral(dm->Interbase, db::readCommittedNoWait());
            semGrupo = !BuscarCadastro(trgeral, cadastros::grupoProduto(), grupo);
            trgeral.commit();
        }
        if (semGrupo) {
            pedido.indiceNome.clear();
            consulta = QStringLiteral("Tfrmcons_subgrupo_grupo_produto");
        } else {
            pedido.grupo = grupo;
            pedido.texto = lbnome_grupo->text();
        }
    }
    RespostaPesquisa r = PesquisarDaTela(windowTitle(), pedido, consulta);
    if (!r.escolheu())
        return;
    if (semGrupo) {
        // The group goes in first because lerNome looks the subgroup up under the group in
        // edtgrupo. For a choice of group 3 and subgroup 7, the query must already see 3 when it
        // searches for 7.
        edtgrupo->setText(QString::number(r.grupo));
        lerNome(edtgrupo, lbnome_grupo);
    }
    // setText does not emit editingFinished, so the name has to be read by an explicit call.
    campo->setText(QString::number(r.codigo));
    lerNome(campo, nome);
    // If the chosen subgroup did not stay in its field, the group that came with it is taken out
    // too, rather than left behind as a filter nobody typed.
    if (semGrupo && campo->text().isEmpty()) {
        edtgrupo->clear();
        lbnome_grupo->clear();
    }
}

// Stops at the first filter that fails, with the focus on its field or left to lerNome's refusal.
// f is written after the last check, so on false it keeps what the caller had in it.
bool Tfrmmov_ordem_producao_madereira_geracao::ValidarFiltros(FiltroGeracao& f)
{
    const auto exigir = [this](QCheckBox* cb, QLineEdit* campo, QLabel* nome, const QString& mensagem) {
        // A filter whose box is off passes whatever its field holds.
        if (!cb->isChecked())
            return true;
        // A code left refused keeps what was typed: read again, it stops here.
        if (!lerNome(campo, nome))
            return false;
        if (!campo->text().trimmed().isEmpty())
            return true;
        MensagemAtencao(mensagem);
        campo->setFocus();
        return false;
    };
    if (!exigir(cbfiltrar_empresa, edtempresa, lbnome_empresa,
                QStringLiteral("Empresa não Informado. Preencha o Campo para Continuar...")))
        return false;
    // The order, its links and the "Programado" status are the current
    // company's: another company's sales orders are not produced here.
    if (cbfiltrar_empresa->isChecked() && edtempresa->text().trimmed().toInt() != EmpresaAtual) {
        MensagemAtencao(MensagemGeracaoOutraEmpresa);
        edtempresa->setFocus();
        return false;
    }
    if (!exigir(cbfiltrar_regiao, edtregiao, lbnome_regiao,
                QStringLiteral("Região não Informado. Preencha o Campo para Continuar...")) ||
        !exigir(cbfiltrar_grupo, edtgrupo, lbnome_grupo,
                QStringLiteral("Grupo de Produto não Informado. Preencha o Campo para Continuar...")) ||
        !exigir(cbfiltrar_subgrupo, edtsubgrupo, lbnome_subgrupo,
                QStringLiteral("Subgrupo de Produto não Informado. Preencha o Campo para Continuar...")))
        return false;
    if (cbfiltrar_estado->isChecked() && cbestado->currentText().trimmed().isEmpty()) {
        MensagemAtencao(QStringLiteral("Estado do Cliente não Informado. Preencha o Campo para Continuar..."));
        cbestado->setFocus();
        return false;
    }
    // Starts from the defaults, so a filter that is off leaves its member untouched. The company
    // is not copied: the listing calls take EmpresaAtual, and a ticked company has just been
    // checked to be the same.
    f = {};
    if (cbfiltrar_regiao->isChecked())
        f.regiao = edtregiao->text().trimmed().toInt();
    if (cbfiltrar_grupo->isChecked())
        f.grupo = edtgrupo->text().trimmed().toInt();
    if (cbfiltrar_subgrupo->isChecked())
        f.subgrupo = edtsubgrupo->text().trimmed().toInt();
    if (cbfiltrar_estado->isChecked())
        f.estado = cbestado->currentText().trimmed();
    f.somenteLiberados = ParametroAtivo(QStringLiteral("GERAR_OP_SOMENTE_PV_LIBERADOS"));
    return true;
}

void Tfrmmov_ordem_producao_madereira_geracao::btnfiltrarClick()
{
    FiltroGeracao f;
    if (!ValidarFiltros(f))
        return;
    {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        // Both lists are emptied although one gets filled, so rows of the other view do not stay
        // behind after a switch.
        pedidos.clear();
        itens.clear();
        if (visaoProdutos())
            itens = ListarItensPendentes(tr, EmpresaAtual, f);
        else
            pedidos = ListarPedidosPendentes(tr, EmpresaAtual, f);
        tr.commit();
    }
    // Marks are held by row index, so a new list must start with fresh ones; marks made before
    // filtering are lost.
    selecionados.assign(visaoProdutos() ? itens.size() : pedidos.size(), false);
    mostrarLista();
    QTableWidget* t = visaoProdutos() ? dbproduto : dbpedido;
    t->setFocus();
    // Lands on the quantity in the product view and on the total in the order view, the columns
    // where the ColEnter methods let the cursor rest.
    if (t->rowCount() > 0)
        t->setCurrentCell(0, visaoProdutos() ? 6 : 5);
}

// Redraws both tables in full from the vectors. A change to a row therefore goes into its vector
// first, as text set in a cell alone is gone at the next redraw.
void Tfrmmov_ordem_producao_madereira_geracao::mostrarLista()
{
    // Besides cellChanged, this silences the ColEnter methods while rows come and go. The flag is
    // a plain bool and not a count: it is false on return, even if the caller had set it.
    carregando_ = true;
    const auto marca = [this](size_t i) { return i < selecionados.size() && selecionados[i] ? QStringLiteral("✔") : QString(); };
    dbpedido->setRowCount(static_cast<int>(pedidos.size()));
    for (size_t i = 0; i < pedidos.size(); ++i) {
        const PedidoPendente& p = pedidos[i];
        const int r = static_cast<int>(i);
        // A row opened by novaLinhaPedido has no order yet, and its zeros for order and customer
        // are shown as blanks.
        dbpedido->setItem(r, 0, celulaGeracao(p.pedido > 0 ? QString::number(p.pedido) : QString(), true, true));
        dbpedido->setItem(r, 1, celulaGeracao(p.emissao.toString(QStringLiteral("dd/MM/yyyy")), false));
        dbpedido->setItem(r, 2, celulaGeracao(p.cliente > 0 ? QString::number(p.cliente) : QString(), true));
        dbpedido->setItem(r, 3, celulaGeracao(p.nomeCliente, false));
        dbpedido->setItem(r, 4, celulaGeracao(brGeracao(p.cubagem, 2), true));
        dbpedido->setItem(r, 5, celulaGeracao(brGeracao(p.total, 2), true));
        dbpedido->setItem(r, 6, celulaGeracao(marca(i), false));
    }
    dbproduto->setRowCount(static_cast<int>(itens.size()));
    for (size_t i = 0; i < itens.size(); ++i) {
        const ItemPendente& p = itens[i];
        const int r = static_cast<int>(i);
        dbproduto->setItem(r, 0, celulaGeracao(QString::number(p.pedido), true));
        dbproduto->setItem(r, 1, celulaGeracao(p.emissao.toString(QStringLiteral("dd/MM/yyyy")), false));
        dbproduto->setItem(r, 2, celulaGeracao(QString::number(p.cliente), true));
        dbproduto->setItem(r, 3, celulaGeracao(p.nomeCliente, false));
        dbproduto->setItem(r, 4, celulaGeracao(QString::number(p.produto), true));
        dbproduto->setItem(r, 5, celulaGeracao(p.descricao, false));
        dbproduto->setItem(r, 6, celulaGeracao(brGeracao(p.quantidade, 2), true, true));
        dbproduto->setItem(r, 7, celulaGeracao(marca(i), false));
    }
    carregando_ = false;
    mostrarTotal();
}

void Tfrmmov_ordem_producao_madereira_geracao::mostrarTotal()
{
    double total = 0;
    if (visaoProdutos()) {
        std::vector<ItemPendente> s;
        // Both sizes are tested because a switch of view calls this before a new filter:
        // selecionados may then count twenty orders while itens is empty, and the total is that of
        // no rows.
        for (size_t i = 0; i < itens.size() && i < selecionados.size(); ++i)
            if (selecionados[i])
                s.push_back(itens[i]);
        total = PesoSelecionado(s);
    } else {
        std::vector<PedidoPendente> s;
        for (size_t i = 0; i < pedidos.size() && i < selecionados.size(); ++i)
            if (selecionados[i])
                s.push_back(pedidos[i]);
        total = CubagemSelecionada(s);
    }
    lbvalor_total->setText(brGeracao(total, 2));
}

void Tfrmmov_ordem_producao_madereira_geracao::pm_seleciona_registroClick()
{
    QTableWidget* t = visaoProdutos() ? dbproduto : dbpedido;
    const int linha = t->currentRow();
    // Also catches an empty grid, where currentRow() is -1.
    if (linha < 0 || linha >= static_cast<int>(selecionados.size())) {
        MensagemAtencao(QStringLiteral("Não Existem Pedidos a serem Selecionados. Verifique..."));
        return;
    }
    selecionados[static_cast<size_t>(linha)] = !selecionados[static_cast<size_t>(linha)];
    carregando_ = true;
    // The mark sits in the last column of either grid: 7 - 1 = 6 for orders and 8 - 1 = 7 for
    // items.
    t->item(linha, t->columnCount() - 1)->setText(selecionados[static_cast<size_t>(linha)] ? QStringLiteral("✔")
                                                                                           : QString());
    carregando_ = false;
    mostrarTotal();
}

void Tfrmmov_ordem_producao_madereira_geracao::tbtempPEDIDOSetText(int linha, const QString& texto)
{
    if (linha < 0 || linha >= static_cast<int>(pedidos.size()))
        return;
    // A typed number is searched by itself: the filters on the screen are not read. Text that
    // gives 0, such as a blank or "abc", skips the database and ends as an empty row.
    FiltroGeracao f;
    f.pedido = (QStringLiteral("0") + texto.trimmed()).toInt();
    std::vector<PedidoPendente> achados;
    if (f.pedido > 0) {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        achados = ListarPedidosPendentes(tr, EmpresaAtual, f);
        tr.commit();
    }
    // The row is replaced and not removed, so the indexes of the rows below and their marks still
    // hold.
    pedidos[static_cast<size_t>(linha)] = achados.empty() ? PedidoPendente{} : achados.front();
    selecionados.resize(pedidos.size(), false);
    selecionados[static_cast<size_t>(linha)] = !achados.empty();
    mostrarLista();
    // From the total, the next Enter leads to the following row, ready for another number.
    dbpedido->setCurrentCell(linha, 5);
}

void Tfrmmov_ordem_producao_madereira_geracao::novaLinhaPedido()
{
    pedidos.push_back({});
    // resize keeps the marks already made and adds an unmarked one, so selecionados stays as long
    // as pedidos.
    selecionados.resize(pedidos.size(), false);
    mostrarLista();
    // The redraw has already given the table its new row, so the last row here is the one just
    // added.
    dbpedido->setCurrentCell(dbpedido->rowCount() - 1, 0);
}

void Tfrmmov_ordem_producao_madereira_geracao::dbpedidoColEnter(int linha, int coluna)
{
    // A click only chooses the cell.
    if (carregando_ || linha < 0 || QApplication::mouseButtons() != Qt::NoButton)
        return;
    // Columns 1 to 4 pass on to 5, and 6 passes on to column 0 of the next row or of a new one.
    // setCurrentCell brings the control back into this method, and it ends there because 0 and 5
    // match neither branch.
    if (coluna > ColunaPedido && coluna < ColunaTotalPedido) {
        dbpedido->setCurrentCell(linha, ColunaTotalPedido);
    } else if (coluna == ColunaTotalPedido + 1) {
        if (linha + 1 < dbpedido->rowCount())
            dbpedido->setCurrentCell(linha + 1, ColunaPedido);
        else
            novaLinhaPedido();
    }
}

void Tfrmmov_ordem_producao_madereira_geracao::dbprodutoColEnter(int linha, int coluna)
{
    if (carregando_ || linha < 0 || QApplication::mouseButtons() != Qt::NoButton)
        return;
    // Columns 0 to 5 pass on to the quantity, and the mark passes on to the quantity of the next
    // row. On the last row the cursor stays on the mark, as item rows come from the filter and are
    // not added by hand.
    if (coluna < ColunaQuantidadeProduto)
        dbproduto->setCurrentCell(linha, ColunaQuantidadeProduto);
    else if (coluna > ColunaQuantidadeProduto && linha + 1 < dbproduto->rowCount())
        dbproduto->setCurrentCell(linha + 1, ColunaQuantidadeProduto);
}

bool Tfrmmov_ordem_producao_madereira_geracao::gradeEnter(QTableWidget* grade)
{
    const int linha = grade->currentRow(), coluna = grade->currentColumn();
    if (linha < 0 || coluna < 0)
        return false;
    // The last typed column of a row without its order ends the list.
    const bool pedido = grade == dbpedido;
    // An order row counts as empty without a customer, so a number that was not found, which
    // leaves a blank row, counts as empty too.
    const bool vazia = pedido ? (linha >= static_cast<int>(pedidos.size()) || pedidos[static_cast<size_t>(linha)].cliente <= 0)
                              : (linha >= static_cast<int>(itens.size()) || itens[static_cast<size_t>(linha)].pedido <= 0);
    if (coluna == (pedido ? ColunaTotalPedido : ColunaQuantidadeProduto) && vazia) {
        btnGravar->setFocus();
        return true;
    }
    // One step is enough, since the ColEnter methods do the rest. In the order view Enter on
    // column 0 goes to 1 and is sent on to 5; Enter on 5 goes to 6 and is sent on to column 0 of
    // the next row. On a blank row the second Enter ends at the generate button.
    if (coluna + 1 < grade->columnCount())
        grade->setCurrentCell(linha, coluna + 1);
    return true;
}

void Tfrmmov_ordem_producao_madereira_geracao::excluirPedido()
{
    const int linha = dbpedido->currentRow();
    if (linha < 0 || linha >= static_cast<int>(pedidos.size()))
        return;
    if (Confirmar(QStringLiteral("Confirma a exclusão permanente do item ?"))) {
        // Takes the row out of the list on the screen; nothing is deleted from the database here.
        // The mark at the same index must go with it, or the marks below would belong to the wrong
        // orders.
        pedidos.erase(pedidos.begin() + linha);
        if (linha < static_cast<int>(selecionados.size()))
            selecionados.erase(selecionados.begin() + linha);
    }
    // Also redraws the grid, which the erase above does not do.
    novaLinhaPedido();
}

// Collects whole order numbers in the order view and full items, with the quantities typed, in the
// product view. One of the two lists stays empty, and the view decides which call stores the
// order.
void Tfrmmov_ordem_producao_madereira_geracao::btnGravarClick()
{
    std::vector<int> escolhidos;
    std::vector<ItemPendente> itensEscolhidos;
    for (size_t i = 0; i < selecionados.size(); ++i) {
        if (!selecionados[i])
            continue;
        // Blank rows are skipped, and an order typed on more than one row counts once: marked rows
        // 100, 105 and 100 give 100 and 105, in the order of the grid.
        if (visaoProdutos())
            itensEscolhidos.push_back(itens[i]);
        else if (pedidos[i].pedido > 0 &&
                 std::find(escolhidos.begin(), escolhidos.end(), pedidos[i].pedido) == escolhidos.end())
            escolhidos.push_back(pedidos[i].pedido);
    }
    if (escolhidos.empty() && itensEscolhidos.empty()) {
        MensagemAtencao(QStringLiteral("Nenhum Pedido Informado. Verifique!"));
        btnlimparClick();
        MensagemAtencao(QStringLiteral("Nenhum Pedido Selecionado. Verifique!"));
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas Gerar a Ordem de Produção ?"))) {
        // Declining clears the screen as well, so the filter and the marks have to be made again.
        btnlimparClick();
        return;
    }
    CabecalhoGeracao cab;
    if (cbfiltrar_estado->isChecked())
        cab.destino = cbestado->currentText().trimmed();
    const int regiao = (QStringLiteral("0") + edtregiao->text().trimmed()).toInt();
    if (regiao >= 1)
        cab.regiao = regiao;
    // Read once and used twice: it goes into the stored header and later picks the form to open,
    // so the two cannot disagree.
    const bool faccao = ParsisEmpresaAtual().texto(parsis::Coluna::TIPO_ORDEM_PRODUCAO) == QStringLiteral("Facção");
    cab.faccao = faccao;
    int numero = 0;
    {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        // The commit stands inside the try, so one of these errors raised by it is handled like
        // one raised while storing. After a refusal the screen is not cleared, and the user can
        // change the marks and try again.
        try {
            numero = visaoProdutos() ? GerarOrdemProducaoItens(tr, EmpresaAtual, itensEscolhidos, cab, AgoraEstacao())
                                     : GerarOrdemProducaoPedidos(tr, EmpresaAtual, escolhidos, cab, AgoraEstacao());
            tr.commit();
        } catch (const ErroOrdemMadeira& e) {
            // Rolled back before the message, so the transaction does not stay open while the user
            // reads it.
            tr.rollback();
            MensagemAtencao(e.mensagem());
            return;
        } catch (const ErroRegistroEmUso& e) {
            tr.rollback();
            MensagemAtencao(e.mensagem());
            return;
        }
    }
    // Logged after the commit: a refused generation returns earlier and leaves no entry.
    GravarLogSistema(UsuarioAtual, TelaAtual, QStringLiteral("Número ") + QString::number(numero),
                     QStringLiteral("Inclusão"), QStringLiteral("Pendente"));
    // The number travels to the form through this global, as the call below has no argument for
    // it. It goes back to 0 afterwards, so a form opened later does not find this order's number
    // in it.
    NumeroDocumento = numero;
    {
        // The braces end the life of restaurar as soon as the call that opens the form returns,
        // before the screen is cleared.
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(faccao ? QStringLiteral("Tfrmmov_ordem_producao_faccao")
                               : QStringLiteral("Tfrmmov_ordem_producao_madereira"),
                        nullptr, true);
    }
    NumeroDocumento = 0;
    btnlimparClick();
}
