/*
 * Edits a cost centre's monthly hours in three parallel variants: budgeted, actual and approved.
 * One table of measures drives both the column list given to the base form and the grid of bound
 * fields, so the two stay in step. Leaving an input recomputes figures of its own variant:
 * available hours from six inputs, worked hours from the occupation percentage and, for the actual
 * variant, the cost of an hour. The period is looked up when the centre is left, before the save
 * and again after an insert, because other stations write the same table.
 */
#include "costing/umov_horas_trabalhadas_centro_custo.h"

#include "costing/campos_centro_custo.h"
#include "costing/lancamentos_centro_custo.h"
#include "services/erros.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

namespace {

QString mensagemPeriodoLancado(int numero)
{
    return QStringLiteral("O Centro de Custo já possui Horas Trabalhadas lançadas neste Mês ( Número %1 ). Verifique...")
        .arg(numero);
}

// The column is a stem that a variant suffix completes: HORA_EXTRA becomes HORA_EXTRA_ORC,
// HORA_EXTRA_REAL and HORA_EXTRA_APR. The two flags choose the number format and whether the field
// can be typed in.
struct Medida {
    const char* rotulo;
    const char* coluna;
    bool inteiro;
    bool leitura;
};
const Medida medidas[] = {
    {"Dias Úteis", "DIAS_UTEIS", true, false},
    {"Horas Úteis", "HORAS_UTEIS", false, false},
    {"Número de Turnos", "NUMERO_TURNOS", true, false},
    {"Número de Máquinas", "NUMERO_MAQUINAS", true, false},
    {"Número de Funcionários", "NUMERO_FUNCIONARIOS", true, false},
    {"Horas Máquinas Instaladas", "HORA_MAQUINA_INSTALADA", false, false},
    {"Horas Homens Instaladas", "HORA_HOMEM_INSTALADA", false, false},
    {"Horas Extras", "HORA_EXTRA", false, false},
    {"Horas Recebidas de Banco de Horas", "HORA_RECEBIDA_BANCO_HORAS", false, false},
    {"Horas Paradas de Banco de Horas", "HORA_PARADA_BANCO_HORAS", false, false},
    {"Horas Faltas", "HORA_FALTA", false, false},
    {"Horas Disponíveis para Produção", "HORA_DISPONIVEL_PRODUCAO", false, true},
    {"Horas Trabalhadas", "HORAS_TRABALHADAS", false, false},
    {"% Nível de Ocupação", "PERCENTUAL_NIVEL_OCUPACAO", false, false},
};
// Used by position together with the titles in the constructor and with variantesCusto, so the
// three lists must keep one order: index 1 is Realizado, REAL and REALIZADO.
const char* variantes[] = {"ORC", "REAL", "APR"};
const char* variantesCusto[] = {"ORCADO", "REALIZADO", "APROVADO"};
// Stems whose fields recompute the available hours when left. CalcularHorasDisponiveis reads the
// same six, so a stem added here has to be read there too.
const QStringList horasDisponiveis = {QStringLiteral("HORA_MAQUINA_INSTALADA"), QStringLiteral("HORA_HOMEM_INSTALADA"),
                                      QStringLiteral("HORA_EXTRA"), QStringLiteral("HORA_RECEBIDA_BANCO_HORAS"),
                                      QStringLiteral("HORA_PARADA_BANCO_HORAS"), QStringLiteral("HORA_FALTA")};

// Gives 52 names: 4 for period, date and centre, 14 measures by 3 variants, and 2 costs by 3
// variants. A measure added to the table enters the record and the screen together, so the
// database table needs its three columns first.
QStringList colunasHoras()
{
    QStringList c{QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("DATA"), QStringLiteral("CENTRO_CUSTO")};
    for (const Medida& m : medidas)
        for (const char* v : variantes)
            c << QStringLiteral("%1_%2").arg(QLatin1String(m.coluna), QLatin1String(v));
    for (const char* custo : {"HORA", "FIXO"})
        for (const char* v : variantesCusto)
            c << QStringLiteral("CUSTO_%1_%2").arg(QLatin1String(custo), QLatin1String(v));
    return c;
}

DeclaracaoCadastro declaracaoHoras()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("HORAS_TRABALHADAS_CENTRO_CUSTO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao.clear();
    d.campos = colunasHoras();
    d.classeConsulta = QStringLiteral("Tfrmcons_horas_trabalhadas_centro_custo");
    d.textoPesquisaDescricao = false;
    d.commitRetaining = true;
    d.abreComConsulta = false;
    d.rotuloCodigoObrigatorio = QStringLiteral("Número");
    return d;
}

} // namespace

Tfrmmov_horas_trabalhadas_centro_custo::Tfrmmov_horas_trabalhadas_centro_custo(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmmov_horas_trabalhadas_centro_custo"),
                       QStringLiteral("Lançamento do Custo Hora por Centro de Custo..."), declaracaoHoras(), parent)
{
    PermiteNovoCadastro = false;
    lbCadastro->setText(QStringLiteral("Número"));
    edtano = AdicionarAnoCentroCusto(*this);
    cbmes = AdicionarMesCentroCusto(*this, edtano);
    edtdata = adicionarTexto(QStringLiteral("Data"), QStringLiteral("DATA"), ui::CharCase::Normal);
    edtdata->setObjectName(QStringLiteral("edtdata"));
    edtdata->setMaximumWidth(100);
    juntarNaLinha(cbmes, edtdata);
    // The signal covers the whole application, hence the comparison with this form's own field.
    // Passing this as the context ends the connection when the form is destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) {
        // An empty or invalid date becomes today's as the field is entered.
        if (agora == edtdata && query1->isEditing() && query1->field(QStringLiteral("DATA")).isNull())
            query1->field(QStringLiteral("DATA")).setDate(HojeEstacao());
    });

    // The period checked at the save is looked for again where the row is
    // stored, under the centre's lock: another station may have stored it since.
    query1->aposEscrever = [this](bool inserindo) {
        // An update leaves year, month and centre out of the columns it writes, so it cannot move
        // a row to another period.
        if (!inserindo)
            return;
        // The row is already written at this point, so its own number goes along to tell it from
        // another row of the same period.
        const int outro = centrocusto::HorasDoPeriodoTravado(
            *trquery1, EmpresaAtual, query1->field(QStringLiteral("ANO")).asInt(),
            query1->field(QStringLiteral("MES")).asInt(), query1->field(QStringLiteral("CENTRO_CUSTO")).asInt(),
            query1->field(QStringLiteral("NUMERO")).asInt());
        // The callback returns nothing, so an exception is its way to stop a save whose row is
        // already written.
        if (outro > 0)
            throw ErroRecusa(mensagemPeriodoLancado(outro));
    };
    edtcentro_custo = AdicionarCentroCusto(*this, [this] { saiuCentro(); });
    exigirTexto(edtcentro_custo->codeEdit(), QStringLiteral("Centro de Custo"), QStringLiteral("CENTRO_CUSTO"));
    exigirTexto(edtano, QStringLiteral("Ano"), QStringLiteral("ANO"));
    exigirTexto(cbmes, QStringLiteral("Mes"), QStringLiteral("MES"));

    auto* quadro = new QWidget(this);
    auto* g = new QGridLayout(quadro);
    g->setVerticalSpacing(1);
    const char* titulos[] = {"Orçado", "Realizado", "Aprovado"};
    for (int v = 0; v < 3; ++v)
        g->addWidget(new QLabel(QString::fromUtf8(titulos[v]), quadro), 0, v + 1, Qt::AlignCenter);
    // Makes one bound field and files it in campos under its column name. The object name comes
    // from the column as well: HORA_EXTRA_REAL gives edthora_extra_real.
    const auto campo = [this, quadro](const QString& coluna, bool inteiro, bool leitura) {
        auto* e = new ui::DataLineEdit(quadro);
        e->setObjectName(QStringLiteral("edt") + coluna.toLower());
        e->bind(dsquery, coluna);
        e->setDisplayFormat(inteiro ? QStringLiteral("0") : QStringLiteral("0.00"));
        e->setEditFormat(inteiro ? QStringLiteral("0") : QStringLiteral("0.00"));
        e->setMaximumWidth(110);
        e->setAlignment(Qt::AlignRight);
        // A derived figure: it takes no typing, and without focus the Tab key passes over it.
        if (leitura) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        campos.insert(coluna, e);
        return e;
    };
    int linha = 1;
    for (const Medida& m : medidas) {
        g->addWidget(new QLabel(QString::fromUtf8(m.rotulo), quadro), linha, 0);
        for (int v = 0; v < 3; ++v) {
            const QString variante = QString::fromLatin1(variantes[v]);
            const QString coluna = QStringLiteral("%1_%2").arg(QLatin1String(m.coluna), variante);
            ui::DataLineEdit* e = campo(coluna, m.inteiro, m.leitura);
            g->addWidget(e, linha, v + 1);
            // The variant is captured by value because it is a local of this loop, gone by the
            // time a field is left. Leaving HORA_FALTA_APR recomputes the approved column and
            // leaves the other two alone.
            if (horasDisponiveis.contains(QLatin1String(m.coluna)))
                connect(e, &ui::DataLineEdit::left, this, [this, variante] { CalcularHorasDisponiveis(variante); });
            else if (QLatin1String(m.coluna) == QLatin1String("PERCENTUAL_NIVEL_OCUPACAO"))
                connect(e, &ui::DataLineEdit::left, this, [this, variante] { CalcularHorasTrabalhadas(variante); });
            else if (QLatin1String(m.coluna) == QLatin1String("HORAS_TRABALHADAS") && variante == QLatin1String("REAL"))
                connect(e, &ui::DataLineEdit::left, this, [this] { CalcularCustoHoraRealizado(); });
        }
        ++linha;
    }
    // Row 0 holds the titles and rows 1 to 14 the measures, so the rule lands on row 15 across the
    // label and the three variants, and the costs follow on rows 16 and 17.
    auto* regua = new QFrame(quadro);
    regua->setFrameShape(QFrame::HLine);
    g->addWidget(regua, linha++, 0, 1, 4);
    for (const char* custo : {"HORA", "FIXO"}) {
        g->addWidget(new QLabel(QLatin1String(custo) == QLatin1String("HORA") ? QStringLiteral("Custo Hora")
                                                                              : QStringLiteral("Custo Fixo"),
                                quadro),
                     linha, 0);
        for (int v = 0; v < 3; ++v)
            g->addWidget(campo(QStringLiteral("CUSTO_%1_%2").arg(QLatin1String(custo), QLatin1String(variantesCusto[v])),
                               false, false),
                         linha, v + 1);
        ++linha;
    }
    adicionarAbaixoDoFormulario(quadro);
    montar();
    // A stored row keeps its year, month and centre.
    QStringList alteraveis = colunasHoras();
    for (const char* c : {"ANO", "MES", "CENTRO_CUSTO"})
        alteraveis.removeAll(QLatin1String(c));
    definirColunasGravadas(alteraveis);
}

void Tfrmmov_horas_trabalhadas_centro_custo::valoresPadrao(db::RecordSet& r)
{
    r.field(QStringLiteral("ANO")).setInt(HojeEstacao().year());
}

void Tfrmmov_horas_trabalhadas_centro_custo::registroCarregado()
{
    // Set in both directions, since the same fields serve a stored row and then a new one: locking
    // without unlocking would leave the next new row without a way to enter its period.
    const bool guardado = LinhaGuardada(*this);
    edtano->setReadOnly(guardado);
    cbmes->setEnabled(!guardado);
    edtcentro_custo->setEnabled(!guardado);
}

double Tfrmmov_horas_trabalhadas_centro_custo::valor(const QString& coluna) const
{
    const db::Field f = query1->field(coluna);
    return f.asDouble();
}

void Tfrmmov_horas_trabalhadas_centro_custo::CalcularHorasDisponiveis(const QString& variante)
{
    // The result is written to the row below, so a row that is just being shown has to enter
    // editing first.
    if (!query1->isEditing())
        query1->edit();
    centrocusto::HorasVariante h;
    const auto v = [&](const char* stem) { return valor(QStringLiteral("%1_%2").arg(QLatin1String(stem), variante)); };
    h.maquinaInstalada = v("HORA_MAQUINA_INSTALADA");
    h.homemInstalada = v("HORA_HOMEM_INSTALADA");
    h.extra = v("HORA_EXTRA");
    h.recebidaBanco = v("HORA_RECEBIDA_BANCO_HORAS");
    h.paradaBanco = v("HORA_PARADA_BANCO_HORAS");
    h.falta = v("HORA_FALTA");
    // Worked hours are not touched here, so a figure typed by hand stays until the occupation
    // percentage is left.
    query1->field(QStringLiteral("HORA_DISPONIVEL_PRODUCAO_") + variante).setDouble(centrocusto::HorasDisponiveis(h));
}

void Tfrmmov_horas_trabalhadas_centro_custo::CalcularHorasTrabalhadas(const QString& variante)
{
    if (!query1->isEditing())
        query1->edit();
    // The percentage goes first and the available hours second. Both are plain doubles, so the
    // compiler would not notice them swapped.
    query1->field(QStringLiteral("HORAS_TRABALHADAS_") + variante)
        .setDouble(centrocusto::HorasTrabalhadas(valor(QStringLiteral("PERCENTUAL_NIVEL_OCUPACAO_") + variante),
                                                 valor(QStringLiteral("HORA_DISPONIVEL_PRODUCAO_") + variante)));
    // The hour cost exists as a calculation for the actual variant alone, and it depends on the
    // worked hours just set, so it has to come after them.
    if (variante == QLatin1String("REAL"))
        CalcularCustoHoraRealizado();
}

void Tfrmmov_horas_trabalhadas_centro_custo::CalcularCustoHoraRealizado()
{
    const db::Field centro = query1->field(QStringLiteral("CENTRO_CUSTO"));
    // The namespace is required: without it the name would mean this method, which takes no
    // arguments.
    const std::optional<double> custo = centrocusto::CalcularCustoHoraRealizado(
        *trquery1, EmpresaAtual, centro.asInt(), query1->field(QStringLiteral("ANO")).asInt(),
        query1->field(QStringLiteral("MES")).asInt(), valor(QStringLiteral("HORAS_TRABALHADAS_REAL")));
    // No hour worked: the cost typed stays.
    if (!custo)
        return;
    // Editing starts after the test above, so a calculation without a result leaves the row's
    // state as it was.
    if (!query1->isEditing())
        query1->edit();
    query1->field(QStringLiteral("CUSTO_HORA_REALIZADO")).setDouble(*custo);
}

void Tfrmmov_horas_trabalhadas_centro_custo::saiuCentro()
{
    // A stored row has its period fixed, and without a centre there is no period to look for.
    if (LinhaGuardada(*this) || query1->field(QStringLiteral("CENTRO_CUSTO")).isNull())
        return;
    // Opens the row already stored for the period in place of the new one. A year or month changed
    // after this is caught by verificarCampos.
    if (const int outro = horasDoPeriodo())
        carregar(outro);
}

int Tfrmmov_horas_trabalhadas_centro_custo::horasDoPeriodo()
{
    // The final 0 stands for no row of its own to set apart, as both callers have already returned
    // for a stored row. This look-up takes no lock; the one after the insert does.
    return centrocusto::HorasDoPeriodo(*trquery1, EmpresaAtual, query1->field(QStringLiteral("ANO")).asInt(),
                                       query1->field(QStringLiteral("MES")).asInt(),
                                       query1->field(QStringLiteral("CENTRO_CUSTO")).asInt(), 0);
}

bool Tfrmmov_horas_trabalhadas_centro_custo::verificarCampos()
{
    if (!TfrmCadastroBase::verificarCampos())
        return false;
    // The period of a stored row cannot be changed on this form, and searching without its own
    // number would find the row itself and refuse the save.
    if (LinhaGuardada(*this))
        return true;
    // Another station may have stored the period since the centre was typed.
    if (const int outro = horasDoPeriodo()) {
        MensagemAtencao(mensagemPeriodoLancado(outro));
        focar(edtcentro_custo->codeEdit());
        return false;
    }
    return true;
}

QString Tfrmmov_horas_trabalhadas_centro_custo::referenciaLog(const QVariant& codigo) const
{
    // Number 15 in March reads "Número : 15 ( 3 ) ", with the month as a figure.
    return QStringLiteral("Número : %1 ( %2 ) ").arg(codigo.toString()).arg(query1->field(QStringLiteral("MES")).asInt());
}
