/*
 * Reprices the products of one product group and subgroup in bulk. The filter reads them from the
 * database into tbtemp with the header percentage applied, the user corrects rows in the grid, and
 * linhasListadas collects them for GravarAlteracaoPrecoVenda. The percentage and the new price of
 * a row derive each other through change handlers, and calculando_ is the flag these handlers
 * share with the loading loop. Searches and the listing run on trgeral_, which is committed after
 * each listing, while the save receives the connection instead. A save that goes through ends by
 * clearing the screen for the next subgroup.
 */
#include "commercial/umov_alteracao_preco_venda_produto.h"
#include "platform/ui/screen.h"

#include "commercial/regras_commercial.h"
#include "commercial/ucons_venda_posicao_global.h"
#include "frames/cadastros.h"
#include "parties/campos_parte.h"
#include "frames/formularios.h"
#include "commercial/pesquisa_commercial.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "frames/uprogresso.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/table_model.h"
#include "platform/ui/data_controls.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

} // namespace

// The order of construction matters: trgeral_ must exist before the group field borrows it, tbtemp
// needs its fields before the grid model is built on it, and the grid needs its model before
// selectionModel() can be connected.
Tfrmmov_alteracao_preco_venda_produto::Tfrmmov_alteracao_preco_venda_produto(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_alteracao_preco_venda_produto"), parent)
{
    setWindowTitle(QStringLiteral("Alteração do Preço das Peças..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    // Reads see what other users have committed, and a lock conflict is reported at once instead
    // of being waited for.
    trgeral_ = std::make_unique<db::Transaction>(
        dm->Interbase, db::readCommittedNoWait());
    tbtemp = std::make_unique<db::MemoryTable>();
    // The order of these fields is the order in which btnfiltrarClick passes values to
    // appendRecord, so a field added or moved here has to be matched there.
    tbtemp->addField(QStringLiteral("PRODUTO"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("DESCRICAO_PRODUTO"), db::FieldType::VarChar, 120);
    tbtemp->addField(QStringLiteral("UNIDADE_PRODUTO"), db::FieldType::VarChar, 3);
    tbtemp->addField(QStringLiteral("PRECO_VENDA_ATUAL"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("PERCENTUAL_REAJUSTE"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("PRECO_VENDA_REAJUSTADO"), db::FieldType::Double);
    tbtemp->open();
    // Each of the two typed columns gives the other.
    tbtemp->setOnChange(QStringLiteral("PERCENTUAL_REAJUSTE"), [this](db::Field) {
        // The flag is up while the other handler, or the loading loop in btnfiltrarClick, writes
        // this column; deriving again then would overwrite the value the calculation started from.
        if (calculando_)
            return;
        // Writing the new price below fires that column's own handler; with the flag up it returns
        // at once, and the percentage stays exactly as typed.
        calculando_ = true;
        tbtemp->field(QStringLiteral("PRECO_VENDA_REAJUSTADO"))
            .setDouble(NovoPrecoPorPercentual(tbtemp->field("PRECO_VENDA_ATUAL").asDouble(), tbtemp->field("PERCENTUAL_REAJUSTE").asDouble()));
        calculando_ = false;
    });
    tbtemp->setOnChange(QStringLiteral("PRECO_VENDA_REAJUSTADO"), [this](db::Field) {
        if (calculando_)
            return;
        calculando_ = true;
        tbtemp->field(QStringLiteral("PERCENTUAL_REAJUSTE"))
            .setDouble(PercentualPorNovoPreco(tbtemp->field("PRECO_VENDA_ATUAL").asDouble(), tbtemp->field("PRECO_VENDA_REAJUSTADO").asDouble()));
        calculando_ = false;
    });
    // The check hangs on the posting of the row and not on one column, so it covers a price
    // derived from a percentage as well as one typed directly. Zero passes; only values below it
    // are refused.
    tbtemp->beforePost = [](db::RecordSet& d) {
        if (d.field("PRECO_VENDA_REAJUSTADO").asDouble() < 0)
            ui::refuseInput(QStringLiteral("O Novo Preço não pode ser negativo. Verifique..."));
    };

    auto* raiz = new QVBoxLayout(this);
    grupo = new CampoCodigoRelatorio(cadastros::grupoProduto(), this);
    // A borrowed pointer: trgeral_ remains the owner.
    grupo->transacao = trgeral_.get();
    grupo->tituloTela = windowTitle();
    grupo->criarControles(this, QStringLiteral("edtcadastro"), QStringLiteral("edtdescricao"), QStringLiteral("Grupo"),
                          QStringLiteral("Descrição do Grupo do Material"));
    grupo->edit->setMaximumWidth(90);
    // Fields that are only read also refuse the focus, so Tab and Enter pass over them.
    const auto campo = [this](const char* nome, bool leitura) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        if (leitura) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        return e;
    };
    edtsubgrupo = campo("edtsubgrupo", false);
    edtsubgrupo->setMaximumWidth(90);
    edtdescricao_subgrupo = campo("edtdescricao_subgrupo", true);
    edtpercentual_reajuste = campo("edtpercentual_reajuste", false);
    edtpercentual_reajuste->setMaximumWidth(90);
    ui::takesTypedNumber(edtpercentual_reajuste, QStringLiteral("% Reajuste"));
    auto* botaoSubgrupo = new QToolButton(this);
    botaoSubgrupo->setText(QStringLiteral("..."));
    // Without focus of its own, the button leaves the cursor where it was, and clicking it does
    // not end the editing of the subgroup field before the search opens.
    botaoSubgrupo->setFocusPolicy(Qt::NoFocus);
    auto* linha = new QHBoxLayout;
    linha->addWidget(grupo->rotulo);
    linha->addWidget(grupo->edit);
    linha->addWidget(grupo->botao);
    linha->addWidget(grupo->rotuloNome);
    linha->addWidget(grupo->nome, 1);
    raiz->addLayout(linha);
    auto* linha2 = new QHBoxLayout;
    linha2->addWidget(new QLabel(QStringLiteral("SubGrupo"), this));
    linha2->addWidget(edtsubgrupo);
    linha2->addWidget(botaoSubgrupo);
    linha2->addWidget(new QLabel(QStringLiteral("Descrição do SubGrupo do Material"), this));
    linha2->addWidget(edtdescricao_subgrupo, 1);
    linha2->addWidget(new QLabel(QStringLiteral("% Reajuste"), this));
    linha2->addWidget(edtpercentual_reajuste);
    btnfiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    btnfiltrar->setObjectName(QStringLiteral("btnfiltrar"));
    linha2->addWidget(btnfiltrar);
    raiz->addLayout(linha2);

    RxDBGrid1 = new QTableView(this);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    auto* modelo = new ui::DataTableModel(*tbtemp, RxDBGrid1);
    // A column given a display format is edited as plain 0.00; one given an empty format, such as
    // the product code, gets no edit format either.
    const auto coluna = [](const char* campo, const char* titulo, int largura, const char* exibe, bool leitura) {
        ui::ColumnSpec c;
        c.field = QString::fromLatin1(campo);
        c.caption = QString::fromUtf8(titulo);
        c.width = largura;
        c.displayFormat = QString::fromLatin1(exibe);
        c.editFormat = *exibe ? QStringLiteral("0.00") : QString();
        c.readOnly = leitura;
        return c;
    };
    // ColunaPercentual and ColunaNovoPreco are positions in this list counted from 0: the
    // percentage is the fifth entry, hence 4, and the new price the sixth, hence 5. Moving a
    // column means changing those constants too.
    modelo->setColumns({coluna("PRODUTO", "Código", 70, "", true),
                        coluna("DESCRICAO_PRODUTO", "Descrição do Produto", 520, "", true),
                        coluna("UNIDADE_PRODUTO", "UN", 40, "", true),
                        coluna("PRECO_VENDA_ATUAL", "Preço Atual", 110, ",0.00", true),
                        coluna("PERCENTUAL_REAJUSTE", "% Reajuste", 100, ",0.00", false),
                        coluna("PRECO_VENDA_REAJUSTADO", "Novo Preço", 110, ",0.00", false)});
    modelo->setEditable(true);
    RxDBGrid1->setModel(modelo);
    modelo->setupView(RxDBGrid1);
    RxDBGrid1->verticalHeader()->hide();
    RxDBGrid1->verticalHeader()->setDefaultSectionSize(20);
    RxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    raiz->addWidget(RxDBGrid1, 1);

    // The buttons are picked by index, so the order of this list and the three assignments below
    // must agree.
    const auto botoes = BarraBotoesCommercial(this, raiz, {{"&Gravar", "btnGravar"}, {"&Limpar", "btnlimpar"}, {"&Sair", "btnSair"}});
    btnGravar = botoes[0];
    btnlimpar = botoes[1];
    btnSair = botoes[2];

    connect(grupo->botao, &QToolButton::clicked, this, [this] { grupo->pesquisar(); });
    // The last argument ties a key to one widget. That is how F3 opens the register of groups,
    // subgroups or products depending on where the cursor stands.
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { grupo->pesquisar(); }, false, grupo->edit});
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] { grupo->abrirCadastro(); }, false, grupo->edit});
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { edtsubgrupoButtonClick(); }, false, edtsubgrupo});
    connect(botaoSubgrupo, &QToolButton::clicked, this, [this] { edtsubgrupoButtonClick(); });
    // Qt raises editingFinished on Enter and on loss of focus, so a typed code is checked by
    // either way out of the field.
    connect(edtsubgrupo, &QLineEdit::editingFinished, this, [this] { edtsubgrupoExit(); });
    // A click that left a field refused on the way lists nothing.
    connect(btnfiltrar, &QPushButton::clicked, this, [this] {
        if (leaveField(btnfiltrar))
            btnfiltrarClick();
    });
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { btnGravarClick(); }, btnGravar, Qt::Key_F10, false, true});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5});
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] { abrirCadastro(QStringLiteral("Tfrmcad_subgrupo_produto")); },
                      false, edtsubgrupo});
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] { abrirCadastro(QStringLiteral("Tfrmcad_produto")); }, false,
                      RxDBGrid1});
    // The cursor never rests on the columns only read: it passes on to "% Reajuste".
    connect(RxDBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& atual) {
        // The move is queued so that it runs after the current selection change has finished, not
        // inside it. Landing on column 1 of row 3, for example, ends on column 4 of row 3; that
        // second change has column 4 and stops there.
        if (atual.isValid() && atual.column() < ColunaPercentual)
            QMetaObject::invokeMethod(this, [this, linha = atual.row()] { irParaCelula(linha, ColunaPercentual); },
                                      Qt::QueuedConnection);
    });
    // Qt gives the main Enter key and the one on the numeric keypad different codes, so both are
    // bound.
    for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier, [this] { teclaEnterGrade(); }, false, RxDBGrid1});
    keys().addAction({Qt::Key_Up, Qt::NoModifier, [this] { teclaAcimaGrade(); }, false, RxDBGrid1});
    keys().addAction({Qt::Key_Delete, Qt::NoModifier, [this] { excluirLinha(); }, true, RxDBGrid1});
    // Claims Ctrl+Delete in the grid with an action that does nothing, which leaves plain Delete,
    // with its confirmation, as the key that removes a row.
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, RxDBGrid1});
    TeclasAjudaHistoricoCliente(*this);
    keys().setEnterAsTab(true);
    resize(1100, 620);
}

// Opens another screen over this one and puts the shared screen state back afterwards. The inner
// block ends the life of the title guard before TelaAtual gets its saved value again.
void Tfrmmov_alteracao_preco_venda_produto::abrirCadastro(const QString& classe)
{
    const int tela = TelaAtual;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(classe, nullptr, true);
    }
    TelaAtual = tela;
}

// Changing the current cell also fires the currentChanged handler, so a target column below
// ColunaPercentual would be moved on to the percentage.
void Tfrmmov_alteracao_preco_venda_produto::irParaCelula(int linha, int coluna)
{
    RxDBGrid1->setCurrentIndex(RxDBGrid1->model()->index(linha, coluna));
}

// Enter goes through the two typed columns row by row; after the last row, to "&Gravar".
void Tfrmmov_alteracao_preco_venda_produto::teclaEnterGrade()
{
    const QModelIndex atual = RxDBGrid1->currentIndex();
    const int linhas = RxDBGrid1->model()->rowCount();
    // With nothing listed there is no cell to walk through, so Enter goes straight to the save
    // button.
    if (!atual.isValid() || linhas == 0) {
        btnGravar->setFocus();
        return;
    }
    // From row 2, column 4 the cursor goes to row 2, column 5; the next Enter takes it to row 3,
    // column 4.
    if (atual.column() < ColunaNovoPreco) {
        irParaCelula(atual.row(), ColunaNovoPreco);
        return;
    }
    // Rows count from 0: with 3 rows the last is row 2, and 2 + 1 < 3 fails, which leads to the
    // save button.
    if (atual.row() + 1 < linhas) {
        irParaCelula(atual.row() + 1, ColunaPercentual);
        return;
    }
    irParaCelula(atual.row(), atual.column()); // what was typed in the cell goes to the row
    btnGravar->setFocus();
}

// Up on the first row's percentage goes back to the header's percentage.
void Tfrmmov_alteracao_preco_venda_produto::teclaAcimaGrade()
{
    const QModelIndex atual = RxDBGrid1->currentIndex();
    // A grid without a current cell also hands the focus back to the header, so the user is not
    // caught in an empty list.
    if (!atual.isValid() || (atual.row() == 0 && atual.column() == ColunaPercentual)) {
        irParaCelula(0, ColunaPercentual);
        edtpercentual_reajuste->setFocus();
        edtpercentual_reajuste->selectAll();
        return;
    }
    // On the first row's new price neither branch applies and the cursor stays where it is.
    if (atual.row() > 0)
        irParaCelula(atual.row() - 1, atual.column());
}

// Takes the product out of the change; the product itself is not touched.
void Tfrmmov_alteracao_preco_venda_produto::excluirLinha()
{
    // A value still being typed is dropped before the question is asked, so it is lost even when
    // the user answers no. Cancelling first also keeps the negative price check from interrupting
    // the removal of a row.
    if (tbtemp->isEditing())
        tbtemp->cancel();
    const int linha = RxDBGrid1->currentIndex().row();
    // The tests run from left to right: an empty list or a missing current row ends here without
    // asking anything.
    if (tbtemp->isEmpty() || linha < 0 || !Confirmar(QStringLiteral("Confirma a exclusão do Item do Produto ?"))) {
        RxDBGrid1->setFocus();
        return;
    }
    // Record numbers count from 1 and grid rows from 0, so grid row 0 is record 1.
    tbtemp->setRecNo(linha + 1);
    tbtemp->remove();
    // The next product moves up into the freed row and becomes current. If the last one was
    // removed, the cursor steps back: deleting row 4 of 5 leaves 4 records, and min(4, 3) gives
    // row 3.
    if (!tbtemp->isEmpty())
        irParaCelula(std::min(linha, tbtemp->recordCount() - 1), ColunaPercentual);
    RxDBGrid1->setFocus();
}

// Defined here because the header only forward-declares db::Transaction, and unique_ptr needs the
// complete type to delete it.
Tfrmmov_alteracao_preco_venda_produto::~Tfrmmov_alteracao_preco_venda_produto() = default;

void Tfrmmov_alteracao_preco_venda_produto::screenShown()
{
    btnlimparClick();
}

// Also runs whenever the screen is shown and after a save, so each change of prices starts from an
// empty list and empty filters.
void Tfrmmov_alteracao_preco_venda_produto::btnlimparClick()
{
    tbtemp->emptyTable();
    grupo->limpar();
    for (QLineEdit* e : {edtsubgrupo, edtdescricao_subgrupo, edtpercentual_reajuste})
        e->clear();
    // The focus moves last: leaving the subgroup field runs edtsubgrupoExit, which by then finds
    // the field already empty.
    grupo->edit->setFocus();
}

void Tfrmmov_alteracao_preco_venda_produto::edtsubgrupoExit()
{
    // btnfiltrarClick commits this transaction, so whatever reads through it has to make sure it
    // is running again.
    trgeral_->ensureActive();
    db::Query q(*trgeral_, QStringLiteral("SELECT DESCRICAO FROM SUBGRUPO_PRODUTO WHERE EMPRESA = :EMPRESA AND "
                                          "GRUPO = :GRUPO AND CADASTRO = :CADASTRO"));
    // A subgroup is identified by company, group and code together; the code alone is not enough,
    // since the query treats code 5 of group 1 and code 5 of group 2 as different rows.
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("GRUPO"), grupo->valor());
    // Empty or non-numeric text turns into 0 here.
    q.setInt(QStringLiteral("CADASTRO"), edtsubgrupo->text().trimmed().toInt());
    q.open();
    // One the group lacks is refused where it was typed (F3 registers it):
    // emptied, the change would reach the whole group.
    CodigoDigitadoNoCampo(edtsubgrupo, edtdescricao_subgrupo, QStringLiteral("SubGrupo"),
                          q.isEmpty() ? std::nullopt : std::optional<QString>(q.field(0).asString()));
}

// Searches in one of two ways. With a valid group the search is confined to its subgroups; without
// one, another search screen is used whose answer also brings the group.
void Tfrmmov_alteracao_preco_venda_produto::edtsubgrupoButtonClick()
{
    trgeral_->ensureActive();
    const int codigoGrupo = grupo->valor();
    // A code of 0 or less is settled without a query; a positive one must still be found in the
    // register, because the field may hold a number that does not exist.
    const bool grupoExiste = codigoGrupo > 0 && BuscarCadastro(*trgeral_, cadastros::grupoProduto(), codigoGrupo);
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = grupoExiste ? QStringLiteral("IDXDESCRICAO_SUBGRUPO_PRODUTO") : QString();
    pedido.texto = grupoExiste ? grupo->nome->text() : QString();
    pedido.grupo = grupoExiste ? codigoGrupo : 0;
    const RespostaPesquisa r = PesquisarNaTela(pedido,
                                                  grupoExiste ? QStringLiteral("Tfrmcons_subgrupo_produto")
                                                              : QStringLiteral("Tfrmcons_subgrupo_grupo_produto"),
                                                  windowTitle());
    IndicePesquisaNome.clear();
    if (r.escolheu()) {
        // The group has to be filled in before the subgroup is checked, because edtsubgrupoExit
        // queries by grupo->valor().
        if (!grupoExiste)
            grupo->buscar(r.grupo);
        edtsubgrupo->setText(QString::number(r.codigo));
        edtsubgrupoExit();
        // If the check emptied the subgroup, the group that came with the same answer goes too. A
        // valid group that was there before the search is kept.
        if (!grupoExiste && edtsubgrupo->text().isEmpty())
            grupo->limpar();
    }
    edtsubgrupo->setFocus();
    edtsubgrupo->selectAll();
}

void Tfrmmov_alteracao_preco_venda_produto::btnfiltrarClick()
{
    if (!SemCodigoRecusado(*this))
        return;
    // The text counts only when the code is above zero, so a typed 0 is treated as a missing
    // group.
    if (CampoTextoObrigatorio(grupo->valor() > 0 ? grupo->edit->text() : QString(), QStringLiteral("Grupo do Produto"))) {
        grupo->edit->setFocus();
        return;
    }
    if (CampoTextoObrigatorio(edtsubgrupo->text(), QStringLiteral("SubGrupo do Produto"))) {
        edtsubgrupo->setFocus();
        return;
    }
    const double percentual = ui::typedNumber(edtpercentual_reajuste);
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Produtos. Aguarde..."), true);
    // The old rows go before the query runs, so a listing that fails leaves an empty grid and not
    // the products of the previous filter.
    tbtemp->emptyTable();
    QList<LinhaAlteracaoPreco> linhas;
    try {
        linhas = ListarProdutosAlteracaoPreco(*trgeral_, EmpresaAtual, grupo->valor(), edtsubgrupo->text().trimmed().toInt(),
                                              percentual);
        // Ends the transaction once the rows are in memory, so none is held open while the user
        // works through the prices.
        trgeral_->commit();
    } catch (...) {
        // The progress bar has to be closed on this path too, before the error travels on to the
        // caller.
        FecharBarraProgresso();
        throw;
    }
    // With the flag up the change handlers return at once, and each row keeps the pair of
    // percentage and price that the listing computed.
    calculando_ = true;
    for (const LinhaAlteracaoPreco& l : linhas)
        tbtemp->appendRecord({l.produto, l.descricao, l.unidade, l.precoAtual, l.percentual, l.novoPreco});
    calculando_ = false;
    tbtemp->first();
    FecharBarraProgresso();
    RxDBGrid1->setFocus();
    irParaCelula(0, ColunaPercentual);
}

// Walks tbtemp from the first record to the end, which moves its current record. The unit is not
// copied into the result.
QList<LinhaAlteracaoPreco> Tfrmmov_alteracao_preco_venda_produto::linhasListadas()
{
    // A value still in the cell counts as typed: posting stores it and runs the negative price
    // check before anything is collected.
    if (tbtemp->isEditing())
        tbtemp->post();
    QList<LinhaAlteracaoPreco> linhas;
    for (tbtemp->first(); !tbtemp->eof(); tbtemp->next()) {
        // A row without a product code has nothing to be saved against and is skipped.
        if (tbtemp->field(QStringLiteral("PRODUTO")).isNull())
            continue;
        LinhaAlteracaoPreco l;
        l.produto = tbtemp->field(QStringLiteral("PRODUTO")).asInt();
        l.descricao = tbtemp->field(QStringLiteral("DESCRICAO_PRODUTO")).asString();
        l.precoAtual = tbtemp->field("PRECO_VENDA_ATUAL").asDouble();
        l.percentual = tbtemp->field("PERCENTUAL_REAJUSTE").asDouble();
        l.novoPreco = tbtemp->field("PRECO_VENDA_REAJUSTADO").asDouble();
        linhas << l;
    }
    return linhas;
}

void Tfrmmov_alteracao_preco_venda_produto::btnGravarClick()
{
    const QList<LinhaAlteracaoPreco> linhas = linhasListadas();
    if (linhas.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não existem Produtos a serem Atualizados. Verifique..."));
        grupo->edit->setFocus();
        return;
    }
    AbrirBarraProgresso(0, QStringLiteral("Atualizando o Preço de Venda dos Produtos. Aguarde..."), true);
    ResultadoAlteracaoPreco r;
    try {
        // Each row carries the price it was listed with beside the new one. What comes back names
        // the products left unchanged because another user had altered their price meanwhile.
        r = GravarAlteracaoPrecoVenda(dm->Interbase, EmpresaAtual, linhas, HojeEstacao(),
                                      ParametroAtivo(QStringLiteral("USA_PERCENTUAL_LUCRO_PRODUTO")));
    } catch (const std::invalid_argument& e) {
        FecharBarraProgresso();
        MensagemAtencao(QString::fromStdString(e.what()));
        return;
    } catch (...) {
        FecharBarraProgresso();
        throw;
    }
    FecharBarraProgresso();
    // A save can be partial: products named here kept the other user's price while the rest were
    // accepted. The list is cleared next either way, so these must be filtered again to be
    // repriced.
    if (!r.ignorados.isEmpty())
        MensagemAtencao(QStringLiteral("O Preço de Venda dos Produtos abaixo foi alterado por outro usuário e não foi "
                                       "reajustado:\r\n\r\n") +
                        r.ignorados.join(QStringLiteral("\r\n")));
    btnlimparClick();
}
