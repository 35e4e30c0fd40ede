/*
 * Lists purchase request items in a grid, prints them as a report and opens the request behind a
 * chosen row. Filtrar has the inherited preparation run the query that montarConsulta assembles
 * from opcoes, then mostrarGrade puts a new table model over query1. AbrirSolicitacao takes the
 * current row of that model and passes the request number to the purchase request screen through
 * global variables. The model is replaced on each filtering and dropped on reset, so modelo_ may
 * be null and must be tested before use.
 */
#include "purchasing/urel_mapa_solicitacao_compra_por_estrutura.h"

#include "frames/formularios.h"
#include "materials/estrutura_materia_prima_codigo.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/key_filter.h"
#include "platform/ui/table_model.h"
#include "purchasing/umov_solicitacao_ordem_compra.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/relogio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Serves both as the form's own name and as the screen name in the privilege check of
// validarFiltros, so the two cannot drift apart.
const QString telaMapaSolicitacao = QStringLiteral("frmrel_mapa_solicitacao_compra_por_estrutura");

// Collects the widgets of one code field for its tick box. The name's label may be missing and is
// added when it exists, so the list holds no null pointer for it.
QList<QWidget*> controlesCodigo(CampoCodigoRelatorio* c)
{
    QList<QWidget*> r{c->rotulo, c->edit, c->botao, c->nome};
    if (c->rotuloNome)
        r << c->rotuloNome;
    return r;
}

} // namespace

Tfrmrel_mapa_solicitacao_compra_por_estrutura::Tfrmrel_mapa_solicitacao_compra_por_estrutura(QWidget* pai)
    : TRelatorioBase(telaMapaSolicitacao, QStringLiteral("Mapa das Solicitações de Compra pela Estrutura do Material..."),
                     pai)
{
    cbempresa = adicionarCaixa(QStringLiteral("cbempresa"), QStringLiteral("Empresa"), false);
    CadastroCodigo empresas = cadastros::empresa();
    edtempresa = adicionarCodigo(QStringLiteral("empresa"), QStringLiteral("instituicao"), empresas,
                                 QStringLiteral("Empresa"), QStringLiteral("Razão Social / Nome da Empresa"));
    edtempresa->semCaixaEmpresaAtual = true;
    cbemissao = adicionarCaixa(QStringLiteral("cbemissao"), QStringLiteral("Emissão"), false);
    emissao = adicionarPeriodo();
    cbestrutura = adicionarCaixa(QStringLiteral("cbestrutura"), QStringLiteral("Estrutura do Material"), false);
    edtestrutura = adicionarCodigoTexto(QStringLiteral("estrutura"), QStringLiteral("descricao_estrutura"),
                                        cadastros::estruturaMateriaPrima(), MascaraEstruturaMateriaPrima,
                                        TamanhoChaveEstruturaMateriaPrima, QStringLiteral("Estrutura do Material"),
                                        QStringLiteral("Descrição da Estrutura"));
    cbstatus = adicionarCaixa(QStringLiteral("cbstatus"), QStringLiteral("Status da Solicitação"), false);
    cbstatus_solicitacao = adicionarCombo(QStringLiteral("cbstatus_solicitacao"), QString(),
                                          {QStringLiteral("Pendente"), QStringLiteral("Autorizado"),
                                           QStringLiteral("Entregue"), QStringLiteral("Cancelado")},
                                          0);
    // Proposes the whole current month, from day 1 to its last day, by the workstation's date. On
    // 15 February 2024 that gives 1 to 29 February, since daysInMonth accounts for leap years. It
    // is handed over together with the issue-date box below.
    const auto inicioMes = [this] {
        const QDate hoje = HojeEstacao();
        emissao.inicial->definir(QDate(hoje.year(), hoje.month(), 1));
        emissao.final->definir(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
    };
    filtroDaCaixa(cbempresa, controlesCodigo(edtempresa));
    filtroDaCaixa(cbemissao, {emissao.inicial->rotulo, emissao.inicial->edit, emissao.final->rotulo, emissao.final->edit},
                  inicioMes);
    filtroDaCaixa(cbestrutura, controlesCodigo(edtestrutura));
    filtroDaCaixa(cbstatus, {cbstatus_solicitacao});
    // Resets the filters and also empties the grid, so no rows remain that belong to filters no
    // longer shown. It uses dbsolicitacao, which is created further down, and so must not run
    // before the constructor has got past that point.
    adicionarPadrao([this] {
        for (QCheckBox* c : {cbempresa, cbemissao, cbestrutura, cbstatus})
            c->setChecked(false);
        edtempresa->definir(QString(), QString());
        edtestrutura->definir(QString(), QString());
        emissao.inicial->edit->clear();
        emissao.final->edit->clear();
        cbstatus_solicitacao->setCurrentIndex(0);
        delete modelo_;
        // The pointer is cleared because AbrirSolicitacao tests it, and mostrarGrade and the
        // destructor delete whatever it holds; a stale value would be deleted twice.
        modelo_ = nullptr;
        dbsolicitacao->setModel(nullptr);
        cbempresa->setFocus();
    });

    dbsolicitacao = new QTableView(this);
    dbsolicitacao->setObjectName(QStringLiteral("dbsolicitacao"));
    dbsolicitacao->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbsolicitacao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbsolicitacao->setMinimumHeight(260);
    dbsolicitacao->verticalHeader()->setVisible(false);
    // The cast relies on the dialog's layout being a vertical box. Stretch 1 lets the grid take
    // the spare height when the window grows.
    static_cast<QVBoxLayout*>(QDialog::layout())->addWidget(dbsolicitacao, 1);
    connect(dbsolicitacao, &QTableView::doubleClicked, this, [this] { executarAcao([this] { AbrirSolicitacao(); }); });
    // Enter on a row opens it as the double click does, for the keyboard.
    const auto abrir = [this] { executarAcao([this] { AbrirSolicitacao(); }); };
    // Return on the main keyboard and Enter on the numeric keypad are different keys in Qt, and
    // the latter carries the keypad modifier, so each needs its own entry.
    teclas()->addAction({Qt::Key_Return, Qt::NoModifier, abrir, false, dbsolicitacao});
    teclas()->addAction({Qt::Key_Enter, Qt::KeypadModifier, abrir, false, dbsolicitacao});
    teclas()->letArrowsLeave(dbsolicitacao);

    auto& l = adicionarLayout(QStringLiteral("rl")).relatorio.layout();
    MontarCabecalhoPadrao(l);
    MontarFaixaFiltros(l);
    const double largura = l.width();
    // Left edges of the six columns, shared by titles, detail and totals. A title's width is the
    // distance to the next edge less a gap of 2: the first gets 70 - 0 - 2 = 68, and the last runs
    // to the page width instead.
    const double x[] = {0, 70, 135, 190, 420, 500};
    const char* titulos[] = {"Nº Solicitação", "Emissão", "Material", "Descrição do Material", "Quantidade", "Status"};
    report::Band& cab = l.pageHeader;
    // Titles start below what the two standard builders have already put in the header, so the
    // height must be read after them.
    const double y0 = cab.height;
    for (int i = 0; i < 6; ++i)
        cab.addLabel({x[i], y0, (i < 5 ? x[i + 1] : largura) - x[i] - 2, 11}, QString::fromUtf8(titulos[i]),
                     i == 4 ? Qt::AlignRight : Qt::AlignLeft)
            .setBold();
    cab.addLine(y0 + 13);
    cab.height = y0 + 15;
    report::Band& d = l.detail;
    d.addField({x[0], 0, 66, 11}, QStringLiteral("NUMERO"), QStringLiteral("000000"));
    d.addField({x[1], 0, 63, 11}, QStringLiteral("EMISSAO"), QStringLiteral("dd/mm/yyyy"));
    d.addField({x[2], 0, 53, 11}, QStringLiteral("MATERIA_PRIMA"));
    d.addField({x[3], 0, 228, 11}, QStringLiteral("DESCRICAO"));
    d.addField({x[4], 0, 78, 11}, QStringLiteral("QUANTIDADE"), QStringLiteral(",0.000"), Qt::AlignRight);
    d.addField({x[5], 0, largura - x[5], 11}, QStringLiteral("STATUS_ORDEM_COMPRA"));
    d.height = 13;
    // The closing band counts the printed rows, which are items, so a request with three items
    // counts as three. The quantity total shares the position and width of its column.
    report::Band& s = l.summary;
    s.addLine(1);
    s.addTotal({0, 4, 60, 11}, report::TotalKind::Count, QStringLiteral("NUMERO"), QStringLiteral("0"), Qt::AlignRight);
    s.addLabel({64, 4, 80, 11}, QStringLiteral("Registros"));
    s.addLabel({x[3], 4, 150, 11}, QStringLiteral("TOTAL  GERAL ==>")).setBold();
    s.addTotal({x[4], 4, 78, 11}, report::TotalKind::Sum, QStringLiteral("QUANTIDADE"), QStringLiteral(",0.000"))
        .setBold();
    s.height = 18;
    MontarRodapePadrao(l);
    definirTextoNoDestino(false);

    btnfiltrar = new QPushButton(QStringLiteral("Filtrar"), this);
    btnfiltrar->setObjectName(QStringLiteral("btnfiltrar"));
    // "Filtrar" beside the frame's buttons; it and F10 leave the filter being
    // typed in first, as "&Imprimir" does.
    adicionarBotao(btnfiltrar, [this] { Filtrar(); });
    concluirMontagem();
    // Whatever F10 was bound to so far is removed first, leaving the filter button as its one
    // action. Clicking the button, rather than calling Filtrar directly, takes the key through the
    // same route as the mouse.
    teclas()->removeActions(Qt::Key_F10);
    teclas()->addAction({Qt::Key_F10, Qt::NoModifier, [this] { btnfiltrar->click(); }});
    resize(900, 620);
}

// The view lets go of the model before it is deleted. Although the model is also a child of this
// form, deleting it here makes it go before the base class is torn down; Qt then takes it off the
// list of children, so it is not deleted again.
Tfrmrel_mapa_solicitacao_compra_por_estrutura::~Tfrmrel_mapa_solicitacao_compra_por_estrutura()
{
    if (dbsolicitacao)
        dbsolicitacao->setModel(nullptr);
    delete modelo_;
}

// The company whose requests are listed: the typed one when its box is ticked, otherwise the
// current one. The query therefore has a company condition in either case.
int Tfrmrel_mapa_solicitacao_compra_por_estrutura::empresaFiltrada() const
{
    return cbempresa->isChecked() ? edtempresa->valor() : EmpresaAtual;
}

// Checks the ticked filters before the query is built; those left unticked are not looked at.
// Company and structure are verified in the database rather than by the name on the screen.
void Tfrmrel_mapa_solicitacao_compra_por_estrutura::validarFiltros()
{
    if (cbempresa->isChecked()) {
        // Only a company where the user may open this screen.
        trgeral->ensureActive();
        db::Query q(*trgeral, QStringLiteral("SELECT INSTITUICAO FROM PARSIS WHERE EMPRESA = :EMPRESA"));
        q.setInt(QStringLiteral("EMPRESA"), edtempresa->valor());
        q.open();
        // The privilege is looked up just for a company that was found. An unknown company and one
        // without permission get the same message.
        if (q.isEmpty() || !PrivilegioTelaEmpresa(*trgeral, edtempresa->valor(), telaMapaSolicitacao)) {
            edtempresa->edit->setFocus();
            MensagemAtencao(QStringLiteral("Empresa não Informado. Preencha o Campo para Continuar..."), true);
        }
    }
    if (cbemissao->isChecked()) {
        // The texts are set before dataValida is called, so that the check has them at hand when
        // it refuses a date.
        emissao.inicial->mensagemInvalida = QStringLiteral("Data Inicial não Informada ou Inválida. Verifique...");
        emissao.final->mensagemInvalida = QStringLiteral("Data Final não Informada ou Inválida. Verifique...");
        emissao.inicial->dataValida();
        emissao.final->dataValida();
    }
    // The typed code must exist in the structure table, since opcoes uses it as the lower end of a
    // range.
    if (cbestrutura->isChecked()) {
        trgeral->ensureActive();
        db::Query q(*trgeral, QStringLiteral("SELECT 1 FROM ESTRUTURA_MATERIA_PRIMA WHERE EMPRESA = :EMPRESA "
                                             "AND CADASTRO = :C"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setString(QStringLiteral("C"), edtestrutura->texto());
        q.open();
        if (q.isEmpty()) {
            edtestrutura->edit->setFocus();
            MensagemAtencao(QStringLiteral("Estrutura da Materia Prima não Informado. Preencha o Campo para Continuar..."),
                            true);
        }
    }
}

QString Tfrmrel_mapa_solicitacao_compra_por_estrutura::montarTitulo()
{
    return QStringLiteral("Solicitações de Compra pela Estrutura dos Materiais");
}

// Describes each filter as an optional tick box, the conditions it adds to the SQL and the lines
// it prints. The lambdas read the widgets when they are called, not when the list is built, so
// they must not outlive the form.
QList<OpcaoFiltroRelatorio> Tfrmrel_mapa_solicitacao_compra_por_estrutura::opcoes()
{
    QList<OpcaoFiltroRelatorio> r;
    // The company always applies: the current one unless another is ticked.
    OpcaoFiltroRelatorio empresa;
    // With no tick box assigned, this option is not tied to a choice. Its printed line is a
    // separate matter and appears just when the user picked a company.
    empresa.condicoes = [this] { return QList<CondicaoRelatorio>{CondicaoRelatorio::igual(QStringLiteral("I.EMPRESA"), empresaFiltrada())}; };
    empresa.linhas = [this] {
        if (!cbempresa->isChecked())
            return QList<LinhaFiltroRelatorio>{};
        return QList<LinhaFiltroRelatorio>{{QStringLiteral("Empresa ==>"), edtempresa->edit->text(),
                                            QStringLiteral(" - ") + edtempresa->nome->text()}};
    };
    r << empresa;
    OpcaoFiltroRelatorio datas;
    datas.caixa = cbemissao;
    // Both dates are dereferenced without a test here; this relies on validarFiltros having
    // checked them while the box was ticked.
    datas.condicoes = [this] {
        return CondicoesDias(QStringLiteral("S.EMISSAO"), *emissao.inicial->data(), *emissao.final->data());
    };
    datas.linhas = [this] {
        return QList<LinhaFiltroRelatorio>{{QStringLiteral("Emissão ==>"), QStringLiteral(" "),
                                            emissao.inicial->texto() + QStringLiteral(" à ") + emissao.final->texto()}};
    };
    r << datas;
    OpcaoFiltroRelatorio estrutura;
    estrutura.caixa = cbestrutura;
    // Searches a range, from the typed code up to the limit computed from it, so one code can
    // bring in materials of more than one structure.
    estrutura.condicoes = [this] {
        const QString codigo = edtestrutura->texto();
        return QList<CondicaoRelatorio>{
            CondicaoRelatorio::entre(QStringLiteral("M.ESTRUTURA"), codigo, LimiteEstruturaMateriaPrima(codigo))};
    };
    estrutura.linhas = [this] {
        return QList<LinhaFiltroRelatorio>{{QStringLiteral("Estrutura do Material ==>"), edtestrutura->edit->text(),
                                            QStringLiteral(" - ") + edtestrutura->nome->text()}};
    };
    r << estrutura;
    OpcaoFiltroRelatorio status;
    status.caixa = cbstatus;
    // The caption is compared with the stored status as it stands, so the combo's texts must stay
    // equal to the database values. mostrarGrade chooses its colours by three of the same words.
    status.condicoes = [this] {
        return QList<CondicaoRelatorio>{
            CondicaoRelatorio::igual(QStringLiteral("I.STATUS_ORDEM_COMPRA"), cbstatus_solicitacao->currentText())};
    };
    status.linhas = [this] {
        return QList<LinhaFiltroRelatorio>{{QStringLiteral("Status ==>"), QString(), cbstatus_solicitacao->currentText()}};
    };
    r << status;
    return r;
}

// Starts from the items, giving one row per item. The material type is tested inside the join, so
// an item without a matching material still appears, with no description; ticking the structure
// filter drops it, because a null structure falls in no range. I.EMPRESA is not displayed but
// AbrirSolicitacao needs it.
void Tfrmrel_mapa_solicitacao_compra_por_estrutura::montarConsulta(SqlRelatorio& sql)
{
    sql << QStringLiteral("SELECT I.EMPRESA, S.NUMERO, CAST(S.EMISSAO AS DATE) AS EMISSAO, I.MATERIA_PRIMA, M.DESCRICAO, I.QUANTIDADE,")
        << QStringLiteral("I.STATUS_ORDEM_COMPRA FROM IT_SOLICITACAO_ORDEM_COMPRA I")
        << QStringLiteral("LEFT JOIN SOLICITACAO_ORDEM_COMPRA S ON S.EMPRESA = I.EMPRESA AND S.NUMERO = I.NUMERO")
        << QStringLiteral("LEFT JOIN PRODUTO M ON M.EMPRESA = I.EMPRESA AND M.CADASTRO = I.MATERIA_PRIMA "
                          "AND M.TIPO_MATERIA_PRIMA = '2'");
    // The conditions have to come after the joins and before the ordering. Sorting puts the
    // highest request number first and keeps a request's items in their sequence.
    AplicarOpcoesFiltro(opcoes(), sql);
    sql << QStringLiteral("ORDER BY S.NUMERO DESC, S.EMISSAO, I.SEQ");
}

void Tfrmrel_mapa_solicitacao_compra_por_estrutura::Filtrar()
{
    // The inner function limits the life of the progress notice: it is gone before the grid is
    // filled and takes the focus.
    const bool ha = [this] {
        EscopoProgresso progresso(QStringLiteral("Filtrando os Dados. Aguarde..."));
        return PrepararRelatorio();
    }();
    // Runs even when nothing was found, so an empty result replaces the rows of the previous
    // search.
    mostrarGrade();
    if (ha)
        dbsolicitacao->setFocus();
}

// Builds a fresh model over the current result of query1. The old one is detached from the view
// first and then deleted.
void Tfrmrel_mapa_solicitacao_compra_por_estrutura::mostrarGrade()
{
    dbsolicitacao->setModel(nullptr);
    delete modelo_;
    modelo_ = new ui::DataTableModel(*query1, this);
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    modelo_->setColumns({{QStringLiteral("NUMERO"), QStringLiteral("Nº Solicitação"), 90, direita, QStringLiteral("000000")},
                         {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 80},
                         {QStringLiteral("MATERIA_PRIMA"), QStringLiteral("Material"), 70},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Material"), 360},
                         {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 90, direita, QStringLiteral(",0.000")},
                         {QStringLiteral("STATUS_ORDEM_COMPRA"), QStringLiteral("Status"), 90}});
    // Colours a row by its status; Pendente, or a status not listed here, stays black. The text is
    // trimmed first, so padding around the stored value does not defeat the comparison.
    modelo_->setRowForeground([this](int linha) {
        const QString s = modelo_->value(linha, QStringLiteral("STATUS_ORDEM_COMPRA")).toString().trimmed();
        if (s == QLatin1String("Autorizado"))
            return QColor(Qt::blue);
        if (s == QLatin1String("Cancelado"))
            return QColor(Qt::red);
        if (s == QLatin1String("Entregue"))
            return QColor(0, 128, 0);
        return QColor(Qt::black);
    });
    modelo_->setupView(dbsolicitacao);
    dbsolicitacao->setModel(modelo_);
    // Making the first row current lets Enter open a request straight away, since AbrirSolicitacao
    // works on the current row.
    if (modelo_->rowCount() > 0)
        dbsolicitacao->setCurrentIndex(modelo_->index(0, 0));
}

void Tfrmrel_mapa_solicitacao_compra_por_estrutura::AbrirSolicitacao()
{
    // An invalid index gives row -1, which covers a grid with no current row as well as one
    // without a model.
    const int linha = dbsolicitacao->currentIndex().row();
    if (!modelo_ || modelo_->rowCount() == 0 || linha < 0) {
        dbsolicitacao->setFocus();
        MensagemAtencao(QStringLiteral("Não Existem dados a serem exibidos. Verifique..."));
        return;
    }
    const int empresa = modelo_->value(linha, QStringLiteral("EMPRESA")).toInt();
    // Only the number is handed to the other screen, while the join in montarConsulta identifies a
    // request by company and number. The same number under the current company could be a
    // different request, so rows of other companies are not opened.
    if (empresa != EmpresaAtual) {
        MensagemAtencao(QStringLiteral("Esta solicitação pertence à empresa %1.").arg(empresa));
        return;
    }
    const int numero = modelo_->value(linha, QStringLiteral("NUMERO")).toInt();
    NumeroDocumento = numero;
    // Must be set before the form opens, because the screen reads it once when shown.
    SolicitacaoAbrirPeloMapa = numero;
    RestaurarTelaAtiva restaurar{windowTitle()};
    AbrirFormulario(QStringLiteral("Tfrmmov_solicitacao_ordem_compra"), nullptr, true);
    // Back to 0, meaning no request, so that opening the screen by another route later does not
    // jump to this one.
    SolicitacaoAbrirPeloMapa = 0;
}
