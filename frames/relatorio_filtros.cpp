/*
 * Turns the filter options that apply into conditions with bound parameters on a report query and,
 * in the same pass, into three global strings printed by the title band. The option builders only
 * store lambdas, so fields are read when AplicarOpcoesFiltro runs, and that call has to come
 * before the band is printed. The progress scope stands apart: it opens the shared window, counts
 * rows between gauge moves and removes the window on destruction.
 */
#include "frames/relatorio_filtros.h"

#include "frames/uprogresso.h"
#include "services/mensagens.h"

#include <QLineEdit>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QProgressBar>
#include <QRegularExpression>
#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

CondicaoRelatorio CondicaoRelatorio::igual(const QString& coluna, const QVariant& valor)
{
    return {coluna, QStringLiteral("="), {valor}};
}

CondicaoRelatorio CondicaoRelatorio::diferente(const QString& coluna, const QVariant& valor)
{
    return {coluna, QStringLiteral("<>"), {valor}};
}

CondicaoRelatorio CondicaoRelatorio::entre(const QString& coluna, const QVariant& inicial, const QVariant& final)
{
    return {coluna, QStringLiteral("BETWEEN"), {inicial, final}};
}

// For 1 to 31 March this gives >= 1 March 00:00 and < 1 April 00:00, so a row stamped 31 March
// 23:59 is kept.
QList<CondicaoRelatorio> CondicoesDias(const QString& coluna, const QDate& inicial, const QDate& final)
{
    // Midnight of both days: a DATE column compares with the day itself, a
    // TIMESTAMP column keeps every time of the last day.
    return {{coluna, QStringLiteral(">="), {QDateTime(inicial, QTime(0, 0))}},
            {coluna, QStringLiteral("<"), {QDateTime(final.addDays(1), QTime(0, 0))}}};
}

bool OpcaoFiltroRelatorio::aplica() const
{
    // An unticked box settles the answer before ativa is called; with neither a box nor a test the
    // option applies.
    if (caixa && !caixa->isChecked())
        return false;
    return !ativa || ativa();
}

namespace {

// Besides counting the values an operator takes, this is the list of accepted operators, since
// their text goes straight into the SQL. The match is exact: "between" in lower case throws.
int valoresDoOperador(const QString& operador)
{
    static const QStringList umValor = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                        QStringLiteral("<="), QStringLiteral(">"),  QStringLiteral(">="),
                                        QStringLiteral("STARTING WITH"), QStringLiteral("CONTAINING")};
    if (umValor.contains(operador))
        return 1;
    if (operador == QLatin1String("BETWEEN"))
        return 2;
    if (operador == QLatin1String("IS NULL") || operador == QLatin1String("IS NOT NULL"))
        return 0;
    throw std::invalid_argument("report filter operator not allowed: " + operador.toStdString());
}

void conferirColuna(const QString& coluna)
{
    // A column name cannot be a bound parameter, so its form is checked before it joins the SQL
    // text. "C.EMISSAO" passes; an empty name, lower case or two dots throw.
    static const QRegularExpression nome(QStringLiteral("^[A-Z][A-Z0-9_$]*(\\.[A-Z][A-Z0-9_$]*)?$"));
    if (!nome.match(coluna).hasMatch())
        throw std::invalid_argument("report filter column not allowed: " + coluna.toStdString());
}

} // namespace

void AplicarOpcoesFiltro(const QList<OpcaoFiltroRelatorio>& opcoes, SqlRelatorio& sql, bool jaTemWhere)
{
    // Emptied first so that no line of an earlier report remains. A throw further down leaves the
    // query and these strings with what the earlier options added.
    FiltroRelatorio1.clear();
    FiltroRelatorio2.clear();
    FiltroRelatorio3.clear();
    bool temWhere = jaTemWhere;
    // Runs on across all options, so parameter names never repeat within one call: a BETWEEN first
    // takes FILTRO_1 and FILTRO_2, the next condition starts at FILTRO_3.
    int numero = 0;
    for (const OpcaoFiltroRelatorio& opcao : opcoes) {
        if (!opcao.aplica())
            continue;
        if (opcao.condicoes) {
            for (const CondicaoRelatorio& c : opcao.condicoes()) {
                conferirColuna(c.coluna);
                const int quantos = valoresDoOperador(c.operador);
                // The indexing of nomes below relies on this count being exact.
                if (c.valores.size() != quantos)
                    throw std::invalid_argument("report filter condition with the wrong number of values");
                QStringList nomes;
                for (const QVariant& v : c.valores) {
                    const QString nome = QStringLiteral("FILTRO_%1").arg(++numero);
                    sql.parametro(nome, v);
                    nomes << QLatin1Char(':') + nome;
                }
                // With two values this becomes "EMISSAO BETWEEN :FILTRO_1 AND :FILTRO_2"; with
                // none, as in IS NULL, column and operator are the whole condition.
                QString texto = c.coluna + QLatin1Char(' ') + c.operador;
                if (quantos == 1)
                    texto += QLatin1Char(' ') + nomes[0];
                else if (quantos == 2)
                    texto += QLatin1Char(' ') + nomes[0] + QStringLiteral(" AND ") + nomes[1];
                sql << (temWhere ? QStringLiteral("  AND ") : QStringLiteral(" WHERE ")) + texto;
                // Set only once a condition has been written, so an option that applies but yields
                // no conditions does not use up the WHERE.
                temWhere = true;
            }
        }
        // Independent of the conditions: an option without any still prints its lines. All three
        // strings gain a carriage return per line, even for an empty part, which keeps the columns
        // in step.
        if (opcao.linhas) {
            for (const LinhaFiltroRelatorio& l : opcao.linhas()) {
                FiltroRelatorio1 += l.rotulo + QLatin1Char('\r');
                FiltroRelatorio2 += l.codigo + QLatin1Char('\r');
                FiltroRelatorio3 += l.descricao + QLatin1Char('\r');
            }
        }
    }
}

QList<QWidget*> ControlesCodigo(CampoCodigoRelatorio* c)
{
    QList<QWidget*> r{c->rotulo, c->edit, c->botao, c->nome};
    if (c->rotuloNome)
        r << c->rotuloNome;
    return r;
}

OpcaoFiltroRelatorio OpcaoCodigo(QCheckBox* caixa, CampoCodigoRelatorio* campo, const QString& coluna,
                                 const QString& rotulo)
{
    // The lambdas keep the field's pointer, not its value, so the field must outlive the option.
    // The empty last member leaves the decision to the box alone.
    return {caixa,
            [campo, coluna] {
                return QList{CondicaoRelatorio::igual(
                    coluna, campo->cadastro.codigoTexto ? QVariant(campo->texto()) : QVariant(campo->valor()))};
            },
            [campo, rotulo] { return QList{LinhaFiltroCodigo(rotulo, campo)}; },
            {}};
}

OpcaoFiltroRelatorio OpcaoPeriodo(QCheckBox* caixa, const PeriodoRelatorio& periodo, std::function<QString()> coluna,
                                  std::function<QString()> rotulo)
{
    return {caixa,
            [periodo, coluna] {
                // Asked at query time, so the column may depend on what the screen then holds. An
                // empty answer drops the condition but not the description line.
                const QString c = coluna();
                if (c.isEmpty())
                    return QList<CondicaoRelatorio>();
                return CondicoesDias(c, periodo.inicial->dataValida(), periodo.final->dataValida());
            },
            [periodo, rotulo] {
                return QList{LinhaFiltroRelatorio{rotulo(), QStringLiteral(" "),
                                                  QStringLiteral(" ") + periodo.inicial->texto() + QStringLiteral(" à ")
                                                      + periodo.final->texto()}};
            },
            {}};
}

QWidget* RotuloDe(QWidget* campo)
{
    if (!campo || !campo->parentWidget())
        return nullptr;
    // The search covers everything below the field's direct parent; a label placed outside that
    // parent is not found.
    for (QLabel* r : campo->parentWidget()->findChildren<QLabel*>())
        if (r->buddy() == campo)
            return r;
    return nullptr;
}

void ExigirCodigo(CampoCodigoRelatorio* c, const QString& mensagem, bool soNoPai)
{
    if (auto* tela = qobject_cast<TRelatorioBase*>(c->edit->window()))
        tela->validarDatasAntesDe(c->edit);
    if (c->existe(soNoPai))
        return;
    // The focus moves before the message because that call ends in the abort, after which nothing
    // here would run.
    c->edit->setFocus();
    MensagemAtencao(mensagem, true);
}

LinhaFiltroRelatorio LinhaFiltroCodigo(const QString& rotulo, const CampoCodigoRelatorio* c)
{
    return {rotulo, c->edit->text().trimmed(), QStringLiteral(" - ") + c->nome->text()};
}

void MontarRegraRelatorio(report::Layout& l, report::Band& b, double y, bool texto)
{
    // On the text layout the width counts characters, so 80 columns give 80 dashes.
    if (texto)
        b.addLabel({0, y, l.width(), 1}, QString(int(l.width()), QLatin1Char('-')));
    else
        b.addLine(y + report::px(1));
}

void MontarFaixaFiltros(report::Layout& l)
{
    using report::px;
    // Captures the address of a global string, so the text is read when the band is printed, not
    // when the layout is built. The last carriage return is dropped to avoid an empty final line:
    // "A\rB\r" prints as two lines.
    const auto coluna = [](const QString* texto) {
        return [texto](const report::Context&) {
            QString t = *texto;
            if (t.endsWith(QLatin1Char('\r')))
                t.chop(1);
            return t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        };
    };
    // Here positions are character columns: on an 80-column page the last field starts at 67 and
    // gets the remaining 13.
    if (l.page.isCharacterGrid()) {
        l.title.height = 1;
        l.title.addLabel({0, 0, 20, 1}, QStringLiteral("Opções de Filtro ==>"));
        l.title.addComputed({21, 0, 30, 1}, coluna(&FiltroRelatorio1)).setWordWrap();
        l.title.addComputed({52, 0, 14, 1}, coluna(&FiltroRelatorio2)).setWordWrap();
        l.title.addComputed({67, 0, l.width() - 67, 1}, coluna(&FiltroRelatorio3)).setWordWrap();
        return;
    }
    const double linha = px(12);
    l.title.height = px(14);
    l.title.addLabel({0, 0, px(110), linha}, QStringLiteral("Opções de Filtro ==>")).setBold();
    // The graphic columns leave a gap of 5 between them: this one ends at 115 + 140 = 255 and the
    // next begins at 260.
    l.title.addComputed({px(115), 0, px(140), linha}, coluna(&FiltroRelatorio1), QString(), Qt::AlignRight)
        .setWordWrap();
    l.title.addComputed({px(260), 0, px(90), linha}, coluna(&FiltroRelatorio2), QString(), Qt::AlignRight)
        .setWordWrap();
    l.title.addComputed({px(355), 0, l.width() - px(355), linha}, coluna(&FiltroRelatorio3)).setWordWrap();
}

// ---------------------------------------------------------------------------

EscopoProgresso::EscopoProgresso(const QString& texto)
{
    textoFase_ = texto;
    AbrirBarraProgresso(0, texto, true);
}

EscopoProgresso::~EscopoProgresso()
{
    // Gone at once, not when the event loop next runs: what follows (the
    // destination dialog, a message) never sits under it.
    if (Tfrmbarra_progresso* janela = frmbarra_progresso.data()) {
        janela->fechar();
        delete janela;
    }
}

void EscopoProgresso::texto(const QString& texto)
{
    textoFase_ = texto;
    if (frmbarra_progresso) {
        frmbarra_progresso->lbtexto->setText(texto);
        frmbarra_progresso->repaint();
    }
    // Lets the window respond during long work on the same thread; other handlers may therefore
    // run inside this call.
    QCoreApplication::processEvents();
}

void EscopoProgresso::contar(int total, const QString& texto)
{
    // A negative total counts as zero. The gauge is then hidden, as Qt shows a 0 to 0 range as a
    // busy bar.
    total_ = std::max(total, 0);
    contador_ = 0;
    passo_ = total_ * 0.05;
    if (!texto.isEmpty())
        textoFase_ = texto;
    if (frmbarra_progresso) {
        QProgressBar* g = frmbarra_progresso->gauge;
        g->setRange(0, total_);
        g->setValue(0);
        g->setVisible(total_ >= 1);
    }
    // The parameter hides the method of the same name, hence the explicit this.
    this->texto(textoFase_);
}

void EscopoProgresso::avancar()
{
    // The test precedes the increment, so the current row is not yet in the amount passed on. With
    // 200 rows the step is 10: the twelfth call passes 11, and so does every eleventh call after
    // it.
    if (contador_ > passo_) {
        AvancarBarraProgresso(contador_, textoFase_);
        contador_ = 0;
    }
    ++contador_;
}

void EscopoProgresso::concluir()
{
    // Passes on the rows counted since the last move, 2 in a run of 200; without this call the
    // gauge stops short of its end.
    AvancarBarraProgresso(contador_, textoFase_);
    contador_ = 0;
}
