/*
 * Edits one purchase budget per number, which is also its year: a row per material structure with
 * planned and realised amounts for twelve months. The model holds the rows and signals each change
 * of amounts; the screen answers by summing them again into the boxes under the grid. Typed codes
 * go back through a callback to the screen, which looks them up and refuses duplicates. Loading
 * comes from leaving the number field or from the step buttons, while saving, deleting and copying
 * work by company and number and then clear the screen. Printing spreads the same rows over two
 * landscape reports.
 */
#include "purchasing/umov_orcamento_compra_estrutura_material.h"
#include "platform/ui/screen.h"

#include "frames/grade_detalhe.h"
#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "frames/relatorio_filtros.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/report/datasource.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/value_text.h"
#include "platform/ui/key_filter.h"
#include "purchasing/leitura_registro.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using orcamentocompra::Linha;

namespace {

const QString telaOrcamento = QStringLiteral("frmmov_orcamento_compra_estrutura_material");
const QString tituloOrcamento = QStringLiteral("Orçamento das Compras por Estrutura");

QString valor2(double v)
{
    return os::formatNumber(v, 2);
}

} // namespace

// Replaces all rows at once. The realised amounts are also kept in realizado_, because setData
// looks them up again when a row gets another structure code.
void ModeloOrcamentoEstrutura::definir(QList<Linha> linhas, QHash<QString, orcamentocompra::Meses> realizado)
{
    beginResetModel();
    linhas_ = std::move(linhas);
    realizado_ = std::move(realizado);
    // Filled in before endResetModel, so the views and the totals signal meet rows that already
    // carry their realised amounts.
    orcamentocompra::AplicarRealizado(linhas_, realizado_);
    endResetModel();
    emit totaisAlterados();
}

void ModeloOrcamentoEstrutura::acrescentar()
{
    beginInsertRows({}, rowCount(), rowCount());
    linhas_.append(Linha{});
    endInsertRows();
}

void ModeloOrcamentoEstrutura::remover(int linha)
{
    // Also catches the -1 that an invalid current index gives as its row.
    if (linha < 0 || linha >= rowCount())
        return;
    beginRemoveRows({}, linha, linha);
    linhas_.removeAt(linha);
    endRemoveRows();
    emit totaisAlterados();
}

void ModeloOrcamentoEstrutura::descartarVazias()
{
    // Runs from the last row up, since a removal shifts the rows below it. With rows 1 and 2
    // blank, going down would remove 1, move the old 2 into its place and step past it.
    for (int i = rowCount() - 1; i >= 0; --i)
        if (linhas_[i].estrutura.trimmed().isEmpty())
            remover(i);
}

QVariant ModeloOrcamentoEstrutura::data(const QModelIndex& indice, int papel) const
{
    if (!indice.isValid() || indice.row() >= rowCount())
        return {};
    const Linha& l = linhas_[indice.row()];
    const int c = indice.column();
    // From column 2 on, even columns are planned and odd ones realised, the two totals included;
    // the realised ones are green, here and in headerData.
    if (papel == Qt::ForegroundRole)
        return c >= 2 && c % 2 == 1 ? QColor(0, 128, 0) : QColor(Qt::black);
    if (papel == Qt::TextAlignmentRole)
        return c >= 2 ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    if (papel == Qt::FontRole && c >= 2) {
        QFont f;
        f.setBold(true);
        return f;
    }
    if (papel != Qt::DisplayRole && papel != Qt::EditRole)
        return {};
    if (c == ColunaEstrutura)
        return l.estrutura;
    if (c == ColunaDescricao)
        return l.descricao;
    // Months take columns 2 to 25 in pairs: column 2 reads previsto[0], column 3 realizado[0],
    // column 25 realizado[11]. The totals are worked out from the row at each call, so there is no
    // stored sum to keep in step.
    double v = 0;
    if (c == ColunaTotalPrevisto)
        v = l.totalPrevisto();
    else if (c == ColunaTotalRealizado)
        v = l.totalRealizado();
    else
        v = (c % 2 == 0) ? l.previsto[(c - 2) / 2] : l.realizado[(c - 3) / 2];
    // The editor gets a plain number with a decimal comma and no thousands separator: 1234.5 opens
    // as "1234,50".
    return papel == Qt::EditRole ? QVariant(QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')))
                                 : QVariant(valor2(v));
}

QVariant ModeloOrcamentoEstrutura::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal)
        return {};
    if (papel == Qt::ForegroundRole)
        return secao >= 2 && secao % 2 == 1 ? QColor(0, 128, 0) : QColor(Qt::black);
    if (papel != Qt::DisplayRole)
        return {};
    if (secao == ColunaEstrutura)
        return QStringLiteral("Estrutura");
    if (secao == ColunaDescricao)
        return QStringLiteral("Descrição da Estrutura dos Materiais");
    if (secao >= ColunaTotalPrevisto)
        return QStringLiteral("Total");
    // Both columns of a month share its title: 4 and 5 each give index 1, February.
    return orcamentocompra::MesesTitulo[(secao - 2) / 2];
}

Qt::ItemFlags ModeloOrcamentoEstrutura::flags(const QModelIndex& indice) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int c = indice.column();
    // Only the structure code and the planned months can be typed; the rest is looked up or
    // summed. setData and the Enter key both rely on this test, so a column made editable here
    // also needs its branch in setData.
    if (c == ColunaEstrutura || (c >= 2 && c < ColunaTotalPrevisto && c % 2 == 0))
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloOrcamentoEstrutura::setData(const QModelIndex& indice, const QVariant& valor, int papel)
{
    // An invalid index has column -1, which flags does not mark editable, so it is turned away
    // here before linhas_ is indexed.
    if (papel != Qt::EditRole || !(flags(indice) & Qt::ItemIsEditable))
        return false;
    Linha& l = linhas_[indice.row()];
    if (indice.column() == ColunaEstrutura) {
        // With no callback, or when it refuses the code, the row loses its code, description and
        // realised amounts but keeps the planned ones. The edit still counts as done, and
        // descartarVazias later drops the row if it stays without a code.
        const auto grupo = lerGrupo ? lerGrupo(valor.toString()) : std::nullopt;
        l.estrutura = grupo ? grupo->codigo : QString();
        l.descricao = grupo ? grupo->descricao : QString();
        // Realised amounts are keyed by the group's prefix, not by the full code; a group with no
        // entry gets an empty set of months.
        l.realizado = grupo ? realizado_.value(orcamentocompra::PrefixoGrupo(l.estrutura), orcamentocompra::Meses{})
                            : orcamentocompra::Meses{};
        emit dataChanged(index(indice.row(), 0), index(indice.row(), columnCount() - 1));
    } else {
        bool ok = false;
        const double v = ui::readTypedNumber(valor.toString(),
                                             headerData(indice.column(), Qt::Horizontal, Qt::DisplayRole).toString(), &ok)
                             .value_or(0);
        if (!ok)
            return false; // told; the cell keeps its value
        // Column 6 gives index 2, March. Rounding to cents on entry keeps the stored amount equal
        // to the one displayed.
        l.previsto[(indice.column() - 2) / 2] = os::roundHalfAway(v, 2);
        // The repaint reaches to the planned total because that cell is computed from this one.
        emit dataChanged(indice, index(indice.row(), ColunaTotalPrevisto));
    }
    emit totaisAlterados();
    return true;
}

Tfrmmov_orcamento_compra_estrutura_material::Tfrmmov_orcamento_compra_estrutura_material(QWidget* parent)
    : ui::Screen(telaOrcamento, parent)
{
    AbrirParametrosEmpresa();
    TituloTelaAtiva = tituloOrcamento;
    setWindowTitle(tituloOrcamento);
    // One transaction serves the screen's reads, and ensureActive precedes its use in each method.
    // Read committed lets it see what other transactions have committed since it began; saving,
    // deleting and copying are handed dm->Interbase instead.
    tr_ = std::make_unique<db::Transaction>(dm->Interbase, db::readCommittedNoWait());
    auto* raiz = new QVBoxLayout(this);
    auto* linhaNumero = new QHBoxLayout;
    raiz->addLayout(linhaNumero);
    linhaNumero->addWidget(new QLabel(QStringLiteral("Numero"), this));
    edtnumero = new QLineEdit(this);
    edtnumero->setObjectName(QStringLiteral("edtnumero"));
    edtnumero->setMaximumWidth(90);
    edtnumero->setValidator(nullptr);
    linhaNumero->addWidget(edtnumero);
    const auto botaoPasso = [this, linhaNumero](QToolButton*& b, const char* nome, const char* texto, const char* dica) {
        b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(QString::fromUtf8(texto));
        b->setToolTip(QString::fromUtf8(dica));
        // Without focus the buttons leave the cursor in the number field. Otherwise a click would
        // fire its focus-out first and load the typed number before the step is taken.
        b->setFocusPolicy(Qt::NoFocus);
        linhaNumero->addWidget(b);
    };
    botaoPasso(btnAnterior, "btnAnterior", "<", "Vai para o registro anterior");
    botaoPasso(btnProcurar, "btnProcurar", "?", "Abre tela de consulta");
    botaoPasso(btnProximo, "btnProximo", ">", "Vai para o próximo registro");
    linhaNumero->addStretch(1);
    connect(btnAnterior, &QToolButton::clicked, this, [this] { anterior(); });
    connect(btnProximo, &QToolButton::clicked, this, [this] { proximo(); });
    connect(btnProcurar, &QToolButton::clicked, this, [this] { procurar(); });
    edtnumero->installEventFilter(this);

    modelo = new ModeloOrcamentoEstrutura(this);
    // Called by the model's setData while a code is being entered. Returning nothing makes setData
    // blank the row's structure.
    modelo->lerGrupo = [this](const QString& texto) -> std::optional<orcamentocompra::Estrutura> {
        tr_->ensureActive();
        auto g = orcamentocompra::LerGrupo(*tr_, EmpresaAtual, texto);
        if (!g)
            return std::nullopt;
        // The row being edited is left out of the duplicate check, so typing its own code again is
        // accepted. This takes the current row to be the one setData is changing.
        const int atual = dborcamento->currentIndex().row();
        for (int i = 0; i < modelo->rowCount(); ++i)
            if (i != atual && modelo->linhas()[i].estrutura.trimmed() == g->codigo.trimmed()) {
                MensagemAtencao(QStringLiteral("A Estrutura ") + g->codigo.trimmed() +
                                QStringLiteral(" já se encontra lançado no Orçamento. Verifique..."));
                return std::nullopt;
            }
        return g;
    };
    dborcamento = new QTableView(this);
    dborcamento->setObjectName(QStringLiteral("dborcamento"));
    dborcamento->setModel(modelo);
    dborcamento->verticalHeader()->setVisible(false);
    dborcamento->setColumnWidth(0, 90);
    dborcamento->setColumnWidth(1, 220);
    for (int c = 2; c < 28; ++c)
        dborcamento->setColumnWidth(c, 85);
    dborcamento->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed);
    dborcamento->installEventFilter(this);
    raiz->addWidget(dborcamento, 1);
    // Enter: on January's planned amount of a row without structure the
    // budget is done (on to "Gravar"); otherwise the next column that can be
    // typed in, past the last one the next row.
    AoEnterNaGrade(this, dborcamento, [this] {
        // On an empty grid the index is invalid, with row -1 and column -1. No column then tests
        // as editable, -1 equals rowCount() - 1, and so a first row is added and selected.
        const QModelIndex i = dborcamento->currentIndex();
        if (i.isValid() && i.column() == 2 && modelo->linhas()[i.row()].estrutura.isEmpty()) {
            btnGravar->setFocus();
            return;
        }
        // From the structure (0) this skips the description to 2, from January's plan (2) it skips
        // the realised column to 4, and from December's plan (24) it runs to 28 and so to the next
        // row.
        int c = i.column() + 1;
        while (c < 28 && !(modelo->flags(modelo->index(i.row(), c)) & Qt::ItemIsEditable))
            ++c;
        if (c >= 28) {
            if (i.row() == modelo->rowCount() - 1)
                modelo->acrescentar();
            dborcamento->setCurrentIndex(modelo->index(i.row() + 1, 0));
        } else {
            dborcamento->setCurrentIndex(modelo->index(i.row(), c));
        }
    });
    // mostrarTotais writes to boxes that are created further down, so the model must not be filled
    // before the constructor is through; the first fill comes from screenShown.
    connect(modelo, &ModeloOrcamentoEstrutura::totaisAlterados, this, [this] { mostrarTotais(); });

    auto* totais = new QGridLayout;
    raiz->addLayout(totais);
    const auto caixa = [this](const QString& nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(95);
        return e;
    };
    // Two blocks of six months, three grid rows each: title, planned, realised. September is month
    // 8, so block 1 and i = 2, which puts its title at row 3, column 3. The overall totals stand
    // beside the second block, in column 7.
    for (int bloco = 0; bloco < 2; ++bloco) {
        const int base = bloco * 3;
        totais->addWidget(new QLabel(QStringLiteral("Previsto ==>"), this), base + 1, 0);
        totais->addWidget(new QLabel(QStringLiteral("Realizado ==>"), this), base + 2, 0);
        for (int i = 0; i < 6; ++i) {
            const int mes = bloco * 6 + i;
            const QString palavra = orcamentocompra::MesesColuna[mes].toLower();
            totais->addWidget(new QLabel(orcamentocompra::MesesTitulo[mes], this), base, i + 1);
            edttotal_previsto_mes[mes] = caixa(QStringLiteral("edttotal_%1_previsto").arg(palavra));
            edttotal_realizado_mes[mes] = caixa(QStringLiteral("edttotal_%1_realizado").arg(palavra));
            totais->addWidget(edttotal_previsto_mes[mes], base + 1, i + 1);
            totais->addWidget(edttotal_realizado_mes[mes], base + 2, i + 1);
        }
    }
    totais->addWidget(new QLabel(QStringLiteral("Total"), this), 3, 7);
    edttotal_previsto = caixa(QStringLiteral("edttotal_previsto"));
    edttotal_realizado = caixa(QStringLiteral("edttotal_realizado"));
    totais->addWidget(edttotal_previsto, 4, 7);
    totais->addWidget(edttotal_realizado, 5, 7);

    auto* botoes = new QHBoxLayout;
    raiz->addLayout(botoes);
    botoes->addStretch(1);
    const auto botao = [this, botoes](QPushButton*& b, const char* texto, const char* nome) {
        b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QString::fromLatin1(nome));
        botoes->addWidget(b);
    };
    botao(btnNovo, "Novo", "btnNovo");
    botao(btnGravar, "Gravar", "btnGravar");
    botao(btnExcluir, "Excluir", "btnExcluir");
    botao(btnImprimir, "&Imprimir", "btnImprimir");
    botao(btnLimpar, "Limpar", "btnLimpar");
    botao(btnSair, "Sair", "btnSair");
    declareAction(QStringLiteral("novo"), {[this](ui::Trigger) { novo(); }, btnNovo});
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { gravar(); }, btnGravar, Qt::Key_F10, true, true});
    declareAction(QStringLiteral("excluir"), {[this](ui::Trigger) { excluir(); }, btnExcluir, Qt::Key_F6, true});
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger) { imprimir(); }, btnImprimir});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { limpar(); }, btnLimpar, Qt::Key_F5, true});
    declareAction(QStringLiteral("sair"), {[this](ui::Trigger) { close(); }, btnSair});
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    resize(1340, 640);
}

Tfrmmov_orcamento_compra_estrutura_material::~Tfrmmov_orcamento_compra_estrutura_material()
{
    // Closes the reading transaction if one is still open; the writes of this screen are not made
    // through tr_ here, so none of them is undone.
    if (tr_ && tr_->isActive())
        tr_->rollback();
}

void Tfrmmov_orcamento_compra_estrutura_material::screenShown()
{
    limpar();
}

int Tfrmmov_orcamento_compra_estrutura_material::numero() const
{
    // The leading zero turns an empty field into 0. Text that is not a whole number, such as
    // "12a", fails to convert and also gives 0, and a minus sign ends up inside the text, so the
    // result is never negative.
    return (QStringLiteral("0") + edtnumero->text().trimmed()).toInt();
}

void Tfrmmov_orcamento_compra_estrutura_material::mostrarTotais()
{
    // Sums every row afresh instead of adjusting the old figures, so the boxes cannot drift from
    // the grid whatever was edited, removed or loaded.
    const orcamentocompra::Totais t = orcamentocompra::SomarTotais(modelo->linhas());
    for (int m = 0; m < 12; ++m) {
        edttotal_previsto_mes[m]->setText(valor2(t.previsto[m]));
        edttotal_realizado_mes[m]->setText(valor2(t.realizado[m]));
    }
    edttotal_previsto->setText(valor2(t.totalPrevisto));
    edttotal_realizado->setText(valor2(t.totalRealizado));
}

// Ready for a new budget: proposes the next number and empties the grid, which also resets the
// totals through totaisAlterados. The number is selected so that typing replaces it; leaving the
// field then loads whatever number stands there.
void Tfrmmov_orcamento_compra_estrutura_material::limpar()
{
    tr_->ensureActive();
    edtnumero->setText(QString::number(orcamentocompra::ProximoNumeroOrcamento(*tr_, EmpresaAtual)));
    modelo->definir({}, {});
    edtnumero->setFocus();
    edtnumero->selectAll();
}

void Tfrmmov_orcamento_compra_estrutura_material::carregar(int n)
{
    EscopoProgresso progresso(QStringLiteral("Filtrando os Dados. Aguarde..."));
    tr_->ensureActive();
    // The budget number is passed as the year whose purchases are read, so changing how numbers
    // are given out would also change the realised columns.
    const QHash<QString, orcamentocompra::Meses> realizado = orcamentocompra::RealizadoDoAno(*tr_, EmpresaAtual, n);
    QList<Linha> linhas = orcamentocompra::LerOrcamento(*tr_, EmpresaAtual, n);
    modelo->definir(std::move(linhas), realizado);
}

// Goes to the nearest stored budget on one side of the typed number. The direction must match the
// comparison: "<" needs descending order to get the closest lower number, since ascending would
// give the company's first one.
void Tfrmmov_orcamento_compra_estrutura_material::passo(const QString& condicao, bool decrescente)
{
    tr_->ensureActive();
    // The comparison and the direction are the program's own constants.
    db::Query q(*tr_, QStringLiteral("SELECT FIRST 1 NUMERO FROM ORCAMENTO_COMPRA_ESTRUTURA WHERE EMPRESA = :EMPRESA "
                                     "AND NUMERO %1 :NUMERO ORDER BY NUMERO %2")
                          .arg(condicao, decrescente ? QStringLiteral("DESC") : QStringLiteral("ASC")));
    compras::Chave(q, EmpresaAtual, numero());
    q.open();
    // With no budget on that side, the number and the grid stay as they are.
    if (!q.isEmpty()) {
        // Set before the focus moves to the grid: if the cursor was in the number field, its
        // focus-out loads the number standing there, which must already be the one found.
        edtnumero->setText(QString::number(q.field(0).asInt()));
        carregar(q.field(0).asInt());
    }
    dborcamento->setFocus();
}

void Tfrmmov_orcamento_compra_estrutura_material::anterior()
{
    passo(QStringLiteral("<"), true);
}

void Tfrmmov_orcamento_compra_estrutura_material::proximo()
{
    passo(QStringLiteral(">"), false);
}

void Tfrmmov_orcamento_compra_estrutura_material::procurar()
{
    // Takes the typed number itself if stored, otherwise the closest below. With budgets 2021 and
    // 2023, typing 2023 finds 2023 and typing 2022 finds 2021.
    passo(QStringLiteral("<="), true);
}

void Tfrmmov_orcamento_compra_estrutura_material::gravar()
{
    // A true answer means the field is empty and stops the save.
    if (CampoTextoObrigatorio(edtnumero->text().trimmed(), QStringLiteral("Número do Orçamento"))) {
        edtnumero->setFocus();
        return;
    }
    // Blank rows go first, so a grid holding only the empty row left by Enter or Down counts as
    // having no items.
    modelo->descartarVazias();
    if (modelo->rowCount() == 0) {
        MensagemAtencao(QStringLiteral("Não Existem Itens Lançados. Verifique..."));
        limpar();
        return;
    }
    orcamentocompra::GravarOrcamento(dm->Interbase, EmpresaAtual, numero(), modelo->linhas(), HojeEstacao());
    limpar();
}

void Tfrmmov_orcamento_compra_estrutura_material::excluir()
{
    tr_->ensureActive();
    // Read once, so the check, the deletion and the log entry all speak of the same number.
    const int n = numero();
    if (!orcamentocompra::OrcamentoExiste(*tr_, EmpresaAtual, n)) {
        MensagemAtencao(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
        edtnumero->setFocus();
        return;
    }
    if (Confirmar(QStringLiteral("Confirma a exclusão permanente do registro?"))) {
        orcamentocompra::ExcluirOrcamento(dm->Interbase, EmpresaAtual, n);
        GravarLogSistema(UsuarioAtual, TelaAtual, QStringLiteral("Ano %1").arg(n), QStringLiteral("Exclusão"), QString());
    }
    limpar();
}

void Tfrmmov_orcamento_compra_estrutura_material::novo()
{
    modelo->descartarVazias();
    if (modelo->rowCount() == 0) {
        MensagemAtencao(QStringLiteral("Não Existem Itens Lançados. Verifique..."));
        edtnumero->setFocus();
        return;
    }
    // The question names the number the new budget really takes.
    tr_->ensureActive();
    const int proximoNumero = orcamentocompra::ProximoNumeroOrcamento(*tr_, EmpresaAtual);
    if (!Confirmar(QStringLiteral("Desejas Gerar um Novo Orçamento de %1 ?").arg(proximoNumero)))
        return;
    // Receives the number on the screen as the source, not the grid's rows.
    orcamentocompra::GerarNovoOrcamento(dm->Interbase, EmpresaAtual, numero(), HojeEstacao());
    limpar();
}

namespace {

// The grid's rows as the two reports read them.
class FonteOrcamento : public report::DataSource {
public:
    explicit FonteOrcamento(const QList<Linha>& linhas) : linhas_(linhas) {}
    QStringList fieldNames() const override
    {
        // The order here fixes the column numbers that value() decodes: 0 the description, 1 to 24
        // the months in pairs, 25 and 26 the totals. A field added in one place must be added in
        // the other.
        QStringList n{QStringLiteral("DESCRICAO_ESTRUTURA_MATERIAL")};
        for (const QString& m : orcamentocompra::MesesColuna)
            n << m + QStringLiteral("_PREVISTO") << m + QStringLiteral("_REALIZADO");
        n << QStringLiteral("TOTAL_PREVISTO") << QStringLiteral("TOTAL_REALIZADO");
        return n;
    }
    // Must succeed before value() is called, because pos_ starts at -1; an empty budget answers
    // false.
    bool first() override
    {
        pos_ = 0;
        return !linhas_.isEmpty();
    }
    bool next() override { return ++pos_ < linhas_.size(); }
    QVariant value(int c) const override
    {
        const Linha& l = linhas_[pos_];
        if (c == 0)
            return l.descricao;
        if (c == 25)
            return l.totalPrevisto();
        if (c == 26)
            return l.totalRealizado();
        // Column 8 gives month index 3 and an odd remainder, so April's realised amount.
        const int mes = (c - 1) / 2;
        return (c - 1) % 2 == 0 ? l.previsto[mes] : l.realizado[mes];
    }

private:
    QList<Linha> linhas_;
    int pos_ = -1;
};

// Months [de, ate) of one landscape page; the second page also carries the totals.
void MontarPaginaOrcamento(report::Layout& l, int de, int ate, bool comTotal)
{
    l.page.orientation = QPageLayout::Landscape;
    MontarCabecalhoPadrao(l);
    l.font = report::defaultFont(7);
    const double largura = l.width();
    // The first page has 7 months, so 14 columns; the second has 5 months and the total, so 12.
    // The width left beside the description is shared equally, which makes the second page's
    // columns wider.
    const int colunas = (ate - de) * 2 + (comTotal ? 2 : 0);
    const double descricao = 150;
    const double w = (largura - descricao) / colunas;
    report::Band& cab = l.pageHeader;
    // Read after the standard heading has been set up, so the column titles start below it.
    const double y0 = cab.height;
    cab.addLabel({0, y0 + 10, descricao, 10}, QStringLiteral("Descrição da Estrutura dos Materiais")).setBold();
    int c = 0;
    // One title spans two amount columns, and c moves on by two. The third title starts at 150 +
    // 4w, exactly where the detail loop puts field 4.
    const auto titulo = [&](const QString& t) {
        const double x = descricao + c * w;
        cab.addLabel({x, y0, 2 * w - 2, 10}, t, Qt::AlignHCenter).setBold();
        cab.addLabel({x, y0 + 10, w - 2, 10}, QStringLiteral("Previsto"), Qt::AlignRight).setBold();
        cab.addLabel({x + w, y0 + 10, w - 2, 10}, QStringLiteral("Realizado"), Qt::AlignRight).setBold();
        c += 2;
    };
    for (int m = de; m < ate; ++m)
        titulo(orcamentocompra::MesesTitulo[m]);
    if (comTotal)
        titulo(QStringLiteral("Total"));
    cab.addLine(y0 + 22);
    cab.height = y0 + 24;
    // Must list the fields in the order the titles were laid out, since position alone ties a
    // column to its title.
    QStringList campos;
    for (int m = de; m < ate; ++m)
        campos << orcamentocompra::MesesColuna[m] + QStringLiteral("_PREVISTO")
               << orcamentocompra::MesesColuna[m] + QStringLiteral("_REALIZADO");
    if (comTotal)
        campos << QStringLiteral("TOTAL_PREVISTO") << QStringLiteral("TOTAL_REALIZADO");
    report::Band& d = l.detail;
    d.addField({0, 0, descricao - 2, 10}, QStringLiteral("DESCRICAO_ESTRUTURA_MATERIAL"));
    report::Band& s = l.summary;
    s.addLine(1);
    s.addLabel({0, 4, descricao - 2, 10}, QStringLiteral("T.O.T.A.L ==>")).setBold();
    for (int i = 0; i < campos.size(); ++i) {
        const double x = descricao + i * w;
        d.addField({x, 0, w - 2, 10}, campos[i], QStringLiteral(",0.00"), Qt::AlignRight);
        s.addTotal({x, 4, w - 2, 10}, report::TotalKind::Sum, campos[i], QStringLiteral(",0.00")).setBold();
    }
    d.height = 12;
    s.height = 16;
    MontarRodapePadrao(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace

void Tfrmmov_orcamento_compra_estrutura_material::imprimir()
{
    modelo->descartarVazias();
    if (modelo->rowCount() == 0) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidos no relatório. Verifique..."));
        edtnumero->setFocus();
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas imprimir o Orçamento das Compras da Estrutura dos Materiais?")))
        return;
    TituloRelatorio =
        QStringLiteral("Mapa do Orçamento das Compras da Estrutura dos Materiais do Ano de %1").arg(numero());
    const int destino = PerguntarDestinoRelatorio(false, false, this);
    // Any answer outside 1 to 3 gives up printing.
    if (destino < 1 || destino > 3)
        return;
    // Each report moves through the rows with its own position, hence two sources. They are
    // declared before the reports, which hold pointers to them, and so are destroyed after them.
    FonteOrcamento fonte1(modelo->linhas()), fonte2(modelo->linhas());
    report::Report primeiro, segundo;
    // January to July on the first report, August to December with the totals on the second.
    MontarPaginaOrcamento(primeiro.layout(), 0, 7, false);
    MontarPaginaOrcamento(segundo.layout(), 7, 12, true);
    primeiro.setDataSource(&fonte1);
    segundo.setDataSource(&fonte2);
    SaidaRelatorio(primeiro, destino, this);
    SaidaRelatorio(segundo, destino, this);
}

void Tfrmmov_orcamento_compra_estrutura_material::pesquisarEstrutura()
{
    PedidoPesquisa p;
    p.modo = QStringLiteral("s");
    p.indiceNome = QStringLiteral("IDXDESCRICAO_ESTRUTURA");
    p.indiceAlternativo = QStringLiteral("IDXDESCRICAO_ESTRUTURA");
    RespostaPesquisa r = PesquisarDaTela(windowTitle(), p, QStringLiteral("Tfrmcons_estrutura_materia_prima"));
    const QString texto = r.texto.trimmed();
    // An empty answer or one over 15 characters leaves the row untouched.
    if (texto.isEmpty() || texto.size() > 15)
        return;
    const QModelIndex i = dborcamento->currentIndex();
    // Goes through setData, so a code picked in the search meets the same lookup and duplicate
    // check as a typed one.
    if (i.isValid())
        modelo->setData(modelo->index(i.row(), ModeloOrcamentoEstrutura::ColunaEstrutura), texto, Qt::EditRole);
}

bool Tfrmmov_orcamento_compra_estrutura_material::eventFilter(QObject* objeto, QEvent* evento)
{
    // Leaving the number field loads its budget. Returning false lets the field still handle the
    // event itself.
    if (objeto == edtnumero && evento->type() == QEvent::FocusOut) {
        if (numero() > 0)
            carregar(numero());
        return false;
    }
    if (objeto == dborcamento && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const QModelIndex i = dborcamento->currentIndex();
        if (k->key() == Qt::Key_Delete) {
            // Ctrl+Delete is swallowed: it neither removes a row nor reaches the grid.
            if (k->modifiers() & Qt::ControlModifier)
                return true;
            if (i.isValid() && modelo->rowCount() > 0 &&
                Confirmar(QStringLiteral("Confirma a exclusão permanente do Item do Orçamento ?")))
                modelo->remover(i.row());
            modelo->acrescentar();
            dborcamento->setCurrentIndex(modelo->index(modelo->rowCount() - 1, 0));
            return true;
        }
        // Down on the last row, or with no current cell, adds a row only if the last one has a
        // structure, so repeated presses do not pile up blank rows.
        if (k->key() == Qt::Key_Down && (!i.isValid() || i.row() == modelo->rowCount() - 1)) {
            if (modelo->rowCount() == 0 || !modelo->linhas().last().estrutura.isEmpty())
                modelo->acrescentar();
            dborcamento->setCurrentIndex(modelo->index(modelo->rowCount() - 1, 0));
            return true;
        }
        if (k->key() == Qt::Key_F4 && i.column() == ModeloOrcamentoEstrutura::ColunaEstrutura) {
            pesquisarEstrutura();
            return true;
        }
        if (k->key() == Qt::Key_F3 && i.column() == ModeloOrcamentoEstrutura::ColunaEstrutura) {
            {
                // The inner block ends this object's life before TelaAtual is set back to this
                // screen's code below.
                RestaurarTelaAtiva restaurar{windowTitle()};
                AbrirFormulario(QStringLiteral("Tfrmcad_estrutura_materia_prima"), nullptr, true);
            }
            TelaAtual = CodigoTelaSistema(QStringLiteral("frmmov_orcamento_compra_estrutura_material"));
            return true;
        }
        // Left from a month's planned column: the previous month's planned
        // column, from February the description, from January the structure.
        const int planejadoJaneiro = ModeloOrcamentoEstrutura::ColunaDescricao + 1;
        if (k->key() == Qt::Key_Left && i.isValid() && i.column() >= planejadoJaneiro &&
            i.column() < ModeloOrcamentoEstrutura::ColunaTotalPrevisto && (i.column() - planejadoJaneiro) % 2 == 0) {
            // With January's plan at column 2: March (6) goes to 4, February (4) to 1 and January
            // (2) to 0. Returning true keeps the table from moving the cursor once more.
            const int c = i.column() == planejadoJaneiro       ? ModeloOrcamentoEstrutura::ColunaEstrutura
                          : i.column() == planejadoJaneiro + 2 ? ModeloOrcamentoEstrutura::ColunaDescricao
                                                               : i.column() - 2;
            dborcamento->setCurrentIndex(modelo->index(i.row(), c));
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}
