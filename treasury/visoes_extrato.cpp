/*
 * Read-only lists of the rows behind one figure of an account, with a common base that subclasses
 * fill in. The constructor fixes the account and the server's date, montar builds the window, and
 * screenShown triggers the first read. ler joins the subclass's SQL to the current order, binds
 * the parameters and gives the grid a fresh model; a click on a column title changes the order and
 * comes back through ler. imprimirMapa turns the rows read, or a set passed in, into a grouped
 * report with totals of VALOR.
 */
#include "treasury/visoes_extrato.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "services/mensagens.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/report/report.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfrmVisaoExtratoBase::TfrmVisaoExtratoBase(const QString& nomeFormulario, const QString& titulo, QWidget* parent)
    : ui::Screen(nomeFormulario, parent), titulo_(titulo)
{
    // The views read committed data, each in a transaction of its own.
    trvisao = std::make_unique<db::Transaction>(dm->Interbase, db::readCommitted());
    // Created with empty text because ler sets the SQL on each reading. It works on trvisao, which
    // the class declares first, so the query is destroyed before its transaction.
    qrvisao = std::make_unique<db::Query>(*trvisao, QString());
    // Copied once, so a later change of the global does not move an open view to another account.
    conta_ = CodigoSelecionado;
    trvisao->ensureActive();
    // RDB$DATABASE holds one row, so the date comes back even when the account has no matching
    // row; only DESCRICAO is then null.
    db::Query q(*trvisao, QStringLiteral("SELECT CURRENT_DATE HOJE, (SELECT DESCRICAO FROM CONTA WHERE EMPRESA = "
                                         ":EMPRESA AND CADASTRO = :CONTA) DESCRICAO FROM RDB$DATABASE"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CONTA", conta_);
    q.open();
    hoje_ = q.field("HOJE").asDate();
    descricaoConta_ = q.field("DESCRICAO").asString();
    setWindowTitle(titulo_ + descricaoConta_ + QStringLiteral(" ( %1 )").arg(conta_));
}

TfrmVisaoExtratoBase::~TfrmVisaoExtratoBase() = default;

// Must run before the first ler, which needs the grid, the columns and the order set here. It
// reads nothing itself.
void TfrmVisaoExtratoBase::montar(const QList<ui::ColumnSpec>& colunas, const QList<OrdemVisao>& ordens,
                                  const QString& ordemInicial, const QString& tituloInicial, bool imprime)
{
    colunas_ = colunas;
    ordens_ = ordens;
    ordem_ = ordemInicial;
    tituloOrdem_ = tituloInicial;
    auto* raiz = new QVBoxLayout(this);
    topo_ = new QVBoxLayout;
    raiz->addLayout(topo_);
    grade = new QTableView(this);
    grade->setObjectName(QStringLiteral("DBGrid1"));
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    raiz->addWidget(grade, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    if (imprime) {
        btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
        btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
        botoes->addWidget(btnImprimir);
        connect(btnImprimir, &QPushButton::clicked, this, [this] { imprimir(); });
    }
    auto* sair = new QPushButton(QStringLiteral("&Sair"), this);
    sair->setObjectName(QStringLiteral("btnSair"));
    botoes->addWidget(sair);
    raiz->addLayout(botoes);
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(sair, ui::Screen::ButtonRole::ClosesWindow);
    // The section number indexes colunas_, and the caption found there is the key into ordens_, so
    // both lists must spell a title identically.
    connect(grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
        if (secao >= 0 && secao < colunas_.size())
            ordenarPor(colunas_.at(secao).caption);
    });
    resize(900, 520);
}

void TfrmVisaoExtratoBase::ler()
{
    qrvisao->close();
    // An ORDER BY cannot be a bound parameter, so it is joined as text: ordem_ "VALOR" appends "
    // ORDER BY VALOR". The text from sql() must therefore not end in an ORDER BY of its own unless
    // ordem_ is empty.
    qrvisao->setSql(sql() + (ordem_.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + ordem_));
    qrvisao->setInt("EMPRESA", EmpresaAtual);
    qrvisao->setInt("CONTA", conta_);
    vincular(*qrvisao);
    qrvisao->open();
    // The old model lets go of the rows before a view copies them again.
    grade->setModel(nullptr);
    // QTableView does not delete a model it is detached from, so without this each reading would
    // leave one more behind until the grid goes.
    delete modelo_;
    // While linhasDaGrade runs, linhas() gives 0 and valor() an invalid value instead of touching
    // the deleted model.
    modelo_ = nullptr;
    auto* modelo = new ui::DataTableModel(linhasDaGrade(*qrvisao), grade);
    modelo->setColumns(colunas_);
    modelo->setRowForeground([this](int linha) { return corLinha(linha); });
    // The title of the order in use is drawn blue.
    for (int c = 0; c < colunas_.size(); ++c)
        modelo->setHeaderForeground(c, colunas_.at(c).caption == tituloOrdem_ ? QColor(0, 0, 255) : QColor());
    grade->setModel(modelo);
    modelo->setupView(grade);
    // Set before aposLer, so that the hook can already call linhas() and valor() on the new rows.
    modelo_ = modelo;
    aposLer();
}

// A title that is not in ordens_ changes nothing and causes no reading.
void TfrmVisaoExtratoBase::ordenarPor(const QString& titulo)
{
    for (const OrdemVisao& o : ordens_)
        if (o.titulo == titulo) {
            if (o.ordem.isEmpty())
                return;
            ordem_ = o.ordem;
            tituloOrdem_ = titulo;
            ler();
            return;
        }
}

int TfrmVisaoExtratoBase::linhas() const { return modelo_ ? modelo_->rowCount() : 0; }

QVariant TfrmVisaoExtratoBase::valor(int linha, const QString& campo) const
{
    return modelo_ ? modelo_->value(linha, campo) : QVariant();
}

// The first reading waits until here because ler calls virtual methods, which would not reach the
// subclass from the base constructor.
void TfrmVisaoExtratoBase::screenShown() { ler(); }

namespace {

class ResumoMapaExtrato : public TfrmVisaoExtratoResumo {
public:
    explicit ResumoMapaExtrato(report::Band& banda) : banda_(banda) {}
    void linha(const QString& rotulo, double valor) override
    {
        // The band's current height is the next free position: starting at 14, the first line goes
        // at 14 and the second at 26.
        const double y = banda_.height;
        banda_.addLabel({300, y, 300, 12}, rotulo, Qt::AlignRight);
        banda_.addComputed({600, y, 120, 12}, [valor](const report::Context&) { return valor; }, QStringLiteral(",0.00"),
                           Qt::AlignRight);
        banda_.height += 12;
    }

private:
    report::Band& banda_;
};

} // namespace

void TfrmVisaoExtratoBase::imprimirMapa(const QString& titulo, const QList<ColunaMapa>& colunas,
                                        const QList<GrupoMapa>& grupos, db::RecordSet* linhas,
                                        const std::function<void(TfrmVisaoExtratoResumo&)>& resumo)
{
    db::RecordSet* fonte = linhas ? linhas : qrvisao.get();
    if (fonte->isEmpty()) {
        MensagemAtencao(MensagemRelatorioSemDados);
        return;
    }
    const int destino = PerguntarDestinoRelatorio(false, false, this);
    if (destino < 1 || destino > 3)
        return;
    TituloRelatorio = titulo + descricaoConta_;
    // Declared before the report, which holds a pointer to it, so it outlives the report.
    FonteRegistros registros(fonte);
    report::Report relatorio;
    relatorio.setTitle(TituloRelatorio);
    relatorio.setPaperCode(TipoPapel);
    relatorio.setDataSource(&registros);
    report::Layout& l = relatorio.layout();
    MontarCabecalhoPadrao(l);
    double x = 0;
    l.columnHeader.height = 14;
    l.detail.height = 12;
    for (const ColunaMapa& c : colunas) {
        const Qt::Alignment a = c.mascara.isEmpty() ? Qt::AlignLeft : Qt::AlignRight;
        l.columnHeader.addLabel({x, 0, c.largura, 12}, c.titulo, a);
        l.detail.addField({x, 0, c.largura, 12}, c.campo, c.mascara, a);
        // Columns sit side by side: widths of 60 and 200 start at 0 and 60.
        x += c.largura;
    }
    l.columnHeader.addLine(13);
    int g = 0;
    for (const GrupoMapa& grupo : grupos) {
        report::Group& rg = l.addGroup(QStringLiteral("grupo%1").arg(g++), grupo.chaves);
        const QStringList rotulo = grupo.rotulo;
        rg.header.height = 14;
        rg.header.addComputed({0, 0, 400, 12}, [rotulo](const report::Context& ctx) {
            QStringList partes;
            for (const QString& campo : rotulo)
                partes << ctx.text(campo);
            return partes.join(QStringLiteral(" - "));
        });
        rg.footer.height = 14;
        rg.footer.addLabel({300, 0, 300, 12}, grupo.total, Qt::AlignRight);
        rg.footer.addTotal({600, 0, 120, 12}, report::TotalKind::Sum, QStringLiteral("VALOR"), QStringLiteral(",0.00"));
    }
    l.summary.height = 14;
    l.summary.addLabel({300, 0, 300, 12}, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"), Qt::AlignRight);
    l.summary.addTotal({600, 0, 120, 12}, report::TotalKind::Sum, QStringLiteral("VALOR"), QStringLiteral(",0.00"));
    // Runs after the summary height is set to 14, since the extra lines grow from that height and
    // setting it later would cut them off.
    if (resumo) {
        ResumoMapaExtrato r(l.summary);
        resumo(r);
    }
    MontarRodapePadrao(l);
    CarimbarCodigoTelaRelatorio(l, this);
    if (SaidaRelatorio(relatorio, destino, this))
        accept();
}
