#include "hr/urel_mapa_funcionario.h"

#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

QList<QWidget*> camposCodigo(CampoCodigoRelatorio* c)
{
    return {c->edit, c->rotulo, c->botao, c->rotuloNome, c->nome};
}

QList<QWidget*> camposPeriodo(const PeriodoRelatorio& p)
{
    return {p.inicial->edit, p.inicial->rotulo, p.final->rotulo, p.final->edit};
}

// The filter is ticked and its code is on file.
bool codigoValido(CampoCodigoRelatorio* c)
{
    const int codigo = c->valor();
    if (codigo <= 0 || !c->transacao)
        return false;
    return BuscarCadastro(*c->transacao, c->cadastro, codigo).has_value();
}

} // namespace

Tfrmrel_mapa_funcionario::Tfrmrel_mapa_funcionario(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_funcionario"), QStringLiteral("Mapa dos Funcionários"), pai)
{
    adicionarSecao(QStringLiteral("gbfiltro"), QStringLiteral(" Opções de Filtro "));
    cbdata_admissao = adicionarCaixa(QStringLiteral("cbdata_admissao"), QStringLiteral("Data de Admissão"), false);
    admissao = adicionarPeriodo(QStringLiteral("Admissão Inicial"), QStringLiteral("Admissão Final"),
                                QStringLiteral("edtadmissao_inicial"), QStringLiteral("edtadmissao_final"));
    admissao.inicial->mensagemInvalida =
        QStringLiteral("Data de Admissão Inicial não Informada ou Inválido. Verifique...");
    admissao.final->mensagemInvalida = QStringLiteral("Data de Admissão Final não Informado ou Inválido. Verifique...");
    cbdata_demissao = adicionarCaixa(QStringLiteral("cbdata_demissao"), QStringLiteral("Data de Demissão"), false);
    demissao = adicionarPeriodo(QStringLiteral("Demissão Inicial"), QStringLiteral("Demissão Final"),
                                QStringLiteral("edtdemissao_inicial"), QStringLiteral("edtdemissao_final"));
    demissao.inicial->mensagemInvalida =
        QStringLiteral("Data de Demissão Inicial não Informada ou Inválido. Verifique...");
    demissao.final->mensagemInvalida = QStringLiteral("Data de Demissão Final não Informado ou Inválido. Verifique...");

    CadastroCodigo centro = cadastros::centroCusto();
    centro.indiceNome = QStringLiteral("IDXDESCRICAO_CENTRO_CUSTO");
    cbcentro_custo = adicionarCaixa(QStringLiteral("cbcentro_custo"), QStringLiteral("Centro de Custo"), false);
    edtcentro_custo = adicionarCodigo(QStringLiteral("centro_custo"), QStringLiteral("descricao_centro_custo"), centro,
                                      QStringLiteral("Centro de Custo"), QStringLiteral("Descrição do Centro de Custo"));
    cbdepartamento = adicionarCaixa(QStringLiteral("cbdepartamento"), QStringLiteral("Departamento"), false);
    edtdepartamento = adicionarCodigo(QStringLiteral("departamento"), QStringLiteral("descricao_departamento"),
                                      cadastros::departamento(), QStringLiteral("Departamento"),
                                      QStringLiteral("Descrição do Departamento"));
    cbcargo = adicionarCaixa(QStringLiteral("cbcargo"), QStringLiteral("Cargo"), false);
    edtcargo = adicionarCodigo(QStringLiteral("cargo"), QStringLiteral("descricao_cargo"), cadastros::cargo(),
                               QStringLiteral("Cargo"), QStringLiteral("Descrição do Cargo"));
    cbhorario = adicionarCaixa(QStringLiteral("cbhorario"), QStringLiteral("Horário"), false);
    edthorario = adicionarCodigo(QStringLiteral("horario"), QStringLiteral("descricao_horario"),
                                 cadastros::horarioTrabalho(), QStringLiteral("Horário"),
                                 QStringLiteral("Descrição do Horário"));
    adicionarSecao(QStringLiteral("gblistar"), QStringLiteral(" Listar "));
    cbativos = adicionarCaixa(QStringLiteral("cbativos"), QStringLiteral("Funcionários Ativos"), std::nullopt);
    // The report is not grouped: its group stays empty.
    adicionarSecao(QStringLiteral("gbagrupar"), QStringLiteral(" Agrupar por "));
    adicionarSecao(QStringLiteral("gbordem"), QStringLiteral(" Ordem "));
    cbnumerica = adicionarCaixa(QStringLiteral("cbnumerica"), QStringLiteral("Numérica"), false);
    cbalfabetica = adicionarCaixa(QStringLiteral("cbalfabetica"), QStringLiteral("Alfabética"), true);
    excluirMutuamente({cbnumerica, cbalfabetica}, false);

    const auto mesAtual = [](const PeriodoRelatorio& p) {
        return [p] {
            const QDate hoje = HojeEstacao();
            p.inicial->definir(PrimeiroDiaMes(hoje));
            p.final->definir(UltimoDiaMes(hoje));
        };
    };
    filtroDaCaixa(cbdata_admissao, camposPeriodo(admissao), mesAtual(admissao));
    filtroDaCaixa(cbdata_demissao, camposPeriodo(demissao), mesAtual(demissao));
    filtroDaCaixa(cbcentro_custo, camposCodigo(edtcentro_custo));
    filtroDaCaixa(cbdepartamento, camposCodigo(edtdepartamento));
    filtroDaCaixa(cbcargo, camposCodigo(edtcargo));
    filtroDaCaixa(cbhorario, camposCodigo(edthorario));
    adicionarPadrao([this] {
        for (QCheckBox* c : {cbdata_admissao, cbdata_demissao, cbcentro_custo, cbdepartamento, cbcargo, cbhorario})
            c->setChecked(false);
        cbnumerica->setChecked(false);
        cbalfabetica->setChecked(true);
        for (const PeriodoRelatorio* p : {&admissao, &demissao}) {
            p->inicial->edit->clear();
            p->final->edit->clear();
        }
    });
    btnImprimir->setText(QStringLiteral("Filtrar"));
    montarLayout(adicionarLayout(QStringLiteral("rl")));
    definirTextoNoDestino(false);
    definirSemDadosEmCaixaSimples(true);
    concluirMontagem();
}

void Tfrmrel_mapa_funcionario::validarFiltros()
{
    const struct {
        QCheckBox* caixa;
        CampoCodigoRelatorio* campo;
        const char* mensagem;
    } codigos[] = {
        {cbcentro_custo, edtcentro_custo, "Centro de Custo não Informado. Preencha o Campo para Continuar..."},
        {cbdepartamento, edtdepartamento, "Departamento não Informado. Preencha o Campo para Continuar..."},
        {cbcargo, edtcargo, "Cargo não Informado. Preencha o Campo para Continuar..."},
        {cbhorario, edthorario, "Horário não Informado. Preencha o Campo para Continuar..."},
    };
    for (const auto& c : codigos)
        if (c.caixa->isChecked() && !codigoValido(c.campo)) {
            c.campo->edit->setFocus();
            MensagemAtencao(QString::fromUtf8(c.mensagem), true);
        }
}

QString Tfrmrel_mapa_funcionario::montarTitulo()
{
    QStringList rotulos, codigos, textos;
    const auto periodo = [&](const char* rotulo, const PeriodoRelatorio& p) {
        rotulos << QString::fromUtf8(rotulo);
        codigos << QStringLiteral(" ");
        textos << QStringLiteral(" ") + p.inicial->texto() + QStringLiteral(" à ") + p.final->texto();
    };
    if (cbdata_admissao->isChecked())
        periodo("Admissão ==>", admissao);
    if (cbdata_demissao->isChecked())
        periodo("Demissão ==>", demissao);
    if (cbcentro_custo->isChecked()) {
        rotulos << QStringLiteral("Centro de Custo ==>");
        codigos << QStringLiteral(" ");
        textos << QStringLiteral(" ") + QString::number(edtcentro_custo->valor()) + QStringLiteral(" - ") +
                      edtcentro_custo->nome->text().left(28);
    }
    const auto codigo = [&](QCheckBox* caixa, const char* rotulo, CampoCodigoRelatorio* c) {
        if (!caixa->isChecked())
            return;
        rotulos << QString::fromUtf8(rotulo);
        codigos << QString::number(c->valor());
        textos << QStringLiteral(" - ") + c->nome->text();
    };
    codigo(cbdepartamento, "Departamento ==>", edtdepartamento);
    codigo(cbcargo, "Cargo ==>", edtcargo);
    codigo(cbhorario, "Horário ==>", edthorario);
    const auto linhas = [](const QStringList& l) {
        QString r;
        for (const QString& s : l)
            r += s + QLatin1Char('\r');
        return r;
    };
    FiltroRelatorio1 = linhas(rotulos);
    FiltroRelatorio2 = linhas(codigos);
    FiltroRelatorio3 = linhas(textos);
    return QStringLiteral("Relatório dos Funcionários");
}

void Tfrmrel_mapa_funcionario::montarConsulta(SqlRelatorio& sql)
{
    sql << QStringLiteral("SELECT F.CADASTRO, F.NOME, F.CARGO, C.DESCRICAO AS DESCRICAO_CARGO, F.DATA_ADMISSAO, F.RG, "
                          "F.PIS, F.CARTEIRA_TRABALHO, F.SALARIO, F.DATA_NASCIMENTO, F.ENDERECO, F.CPF, "
                          "F.DATA_ULTIMO_EXAME, F.DATA_PROXIMO_EXAME")
        << QStringLiteral("FROM FUNCIONARIO F")
        << QStringLiteral("LEFT OUTER JOIN CARGO C ON C.EMPRESA = F.EMPRESA AND C.CADASTRO = F.CARGO")
        << QStringLiteral("WHERE F.EMPRESA = :EMPRESA");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    // A period holds its whole last day, whatever time a date was stamped with.
    const auto periodo = [&sql](const char* coluna, const char* nome, const PeriodoRelatorio& p) {
        const QString n = QString::fromLatin1(nome);
        sql << QStringLiteral("AND F.%1 >= :%2_INICIAL AND F.%1 < :%2_FINAL").arg(QString::fromLatin1(coluna), n);
        sql.parametro(n + QStringLiteral("_INICIAL"), QDateTime(p.inicial->dataValida(), QTime(0, 0)));
        sql.parametro(n + QStringLiteral("_FINAL"), QDateTime(p.final->dataValida().addDays(1), QTime(0, 0)));
    };
    if (cbdata_admissao->isChecked())
        periodo("DATA_ADMISSAO", "ADMISSAO", admissao);
    if (cbdata_demissao->isChecked())
        periodo("DATA_DEMISSAO", "DEMISSAO", demissao);
    if (cbativos->isChecked())
        sql << QStringLiteral("AND F.DATA_DEMISSAO IS NULL");
    const auto codigo = [&sql](QCheckBox* caixa, const char* coluna, CampoCodigoRelatorio* c) {
        if (!caixa->isChecked())
            return;
        const QString n = QString::fromLatin1(coluna);
        sql << QStringLiteral("AND F.%1 = :%1").arg(n);
        sql.parametro(n, c->valor());
    };
    codigo(cbcentro_custo, "CENTRO_CUSTO", edtcentro_custo);
    codigo(cbdepartamento, "DEPARTAMENTO", edtdepartamento);
    codigo(cbcargo, "CARGO", edtcargo);
    codigo(cbhorario, "HORARIO", edthorario);
    sql << (cbnumerica->isChecked() ? QStringLiteral("ORDER BY F.CADASTRO, F.NOME")
                                    : QStringLiteral("ORDER BY F.NOME, F.CADASTRO"));
}

void Tfrmrel_mapa_funcionario::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    const double linha = px(12);
    l.title.height = px(14);
    l.title.addLabel({0, 0, px(110), linha}, QStringLiteral("Opções de Filtro ==>")).setBold();
    const auto bloco = [](const QString* texto) {
        return [texto](const report::Context&) { return QString(*texto).replace(QLatin1Char('\r'), QLatin1Char('\n')); };
    };
    l.title.addComputed({px(115), 0, px(120), linha}, bloco(&FiltroRelatorio1), QString(), Qt::AlignRight).setWordWrap();
    l.title.addComputed({px(240), 0, px(60), linha}, bloco(&FiltroRelatorio2), QString(), Qt::AlignRight).setWordWrap();
    l.title.addComputed({px(305), 0, px(400), linha}, bloco(&FiltroRelatorio3)).setWordWrap();

    const struct Coluna {
        const char* titulo;
        const char* campo;
        double x, largura;
        Qt::Alignment alinhamento;
        const char* mascara;
    } primeira[] = {{"Func.", "CADASTRO", 0, 40, Qt::AlignRight, ""},
                    {"Razão Social/Nome do Funcionário", "NOME", 45, 250, Qt::AlignLeft, ""},
                    {"Função", "CARGO", 300, 40, Qt::AlignRight, ""},
                    {"Descrição da Função", "DESCRICAO_CARGO", 345, 180, Qt::AlignLeft, ""},
                    {"Admissão", "DATA_ADMISSAO", 530, 70, Qt::AlignHCenter, "dd/mm/yyyy"},
                    {"Ult. Exame", "DATA_ULTIMO_EXAME", 605, 70, Qt::AlignHCenter, "dd/mm/yyyy"},
                    {"Próx. Exame", "DATA_PROXIMO_EXAME", 680, 70, Qt::AlignHCenter, "dd/mm/yyyy"}},
      segunda[] = {{"CPF", "CPF", 0, 90, Qt::AlignLeft, ""},
                   {"RG", "RG", 95, 80, Qt::AlignLeft, ""},
                   {"PIS", "PIS", 180, 90, Qt::AlignLeft, ""},
                   {"Cart. Trab.", "CARTEIRA_TRABALHO", 275, 90, Qt::AlignLeft, ""},
                   {"Salário", "SALARIO", 370, 70, Qt::AlignRight, ",0.00"},
                   {"Dt. Nasc.", "DATA_NASCIMENTO", 445, 70, Qt::AlignHCenter, "dd/mm/yyyy"},
                   {"Endereço", "ENDERECO", 520, 230, Qt::AlignLeft, ""}};
    l.columnHeader.height = 2 * linha + px(3);
    l.detail.height = 2 * linha + px(3);
    const auto colunas = [&](const Coluna* cs, int n, double y) {
        for (int i = 0; i < n; ++i) {
            const Coluna& c = cs[i];
            const QRectF r{px(c.x), y, px(c.largura), linha};
            l.columnHeader.addLabel(r, QString::fromUtf8(c.titulo), c.alinhamento).setBold();
            l.detail.addField(r, QString::fromLatin1(c.campo), QString::fromLatin1(c.mascara), c.alinhamento);
        }
    };
    colunas(primeira, 7, 0);
    colunas(segunda, 7, linha);
    l.columnHeader.addLine(2 * linha + px(1));
    l.detail.addLine(2 * linha + px(1));
    l.summary.height = px(16);
    l.summary.addTotal({0, px(2), px(60), linha}, report::TotalKind::Count, QStringLiteral("CADASTRO"), QString(),
                       Qt::AlignRight)
        .setBold();
    l.summary.addLabel({px(65), px(2), px(100), linha}, QStringLiteral("Registros")).setBold();
    l.pageFooter.height = px(4);
    l.pageFooter.addLine(px(1));
}
