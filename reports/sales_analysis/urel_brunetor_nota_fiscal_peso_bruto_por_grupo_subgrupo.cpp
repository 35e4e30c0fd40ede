#include "reports/sales_analysis/urel_brunetor_nota_fiscal_peso_bruto_por_grupo_subgrupo.h"

#include "frames/cadastros.h"
#include "platform/ui/key_filter.h"
#include "services/globais.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

Tfrmrel_brunetor_nota_fiscal_peso_bruto_por_grupo_subgrupo::Tfrmrel_brunetor_nota_fiscal_peso_bruto_por_grupo_subgrupo(
    QWidget* pai)
    : TRelatorioNotasBase(QStringLiteral("frmrel_brunetor_nota_fiscal_peso_bruto_por_grupo_subgrupo"),
                          QStringLiteral("Relatório das Notas Fiscais dos Pesos Brutos por Grupo\\Subgrupo"), pai)
{
    periodo = adicionarPeriodoDosMapas(QStringLiteral("Informado"));
    grupos = adicionarFaixaCodigos(QStringLiteral("grupo"), QStringLiteral("descricao_grupo"), cadastros::grupoProduto(),
                                   {QStringLiteral("Grupo Inicial"), QStringLiteral("Grupo Final")},
                                   {QStringLiteral("Descrição do Grupo Inicial do Produto"),
                                    QStringLiteral("Descrição do Grupo Final do Produto")});
    rgexibir = adicionarOpcoes(QStringLiteral("rgexibir"), QStringLiteral("Filtrar por: "),
                               {QStringLiteral("Grupo"), QStringLiteral("SubGrupo")}, 0);
    subgrupos = adicionarFaixaCodigos(QStringLiteral("subgrupo"), QStringLiteral("descricao_subgrupo"),
                                      cadastros::subgrupoProduto(), {QStringLiteral("SubGrupo"), QStringLiteral("SubGrupo")},
                                      {QStringLiteral("Descrição do SubGrupo Inicial"),
                                       QStringLiteral("Descrição do SubGrupo Final")});
    // Subgroups are numbered within the group of the final group field.
    for (CampoCodigoRelatorio* c : {subgrupos.inicial, subgrupos.final}) {
        c->colunaPai = QStringLiteral("GRUPO");
        c->pai = [this] { return grupos.final->nome->text().isEmpty() ? 0 : grupos.final->valor(); };
        c->classeConsultaTodos = QStringLiteral("Tfrmcons_subgrupo_grupo_produto");
        c->aoEscolherPai = [this](int p) { grupos.final->buscar(p); };
    }
    connect(rgexibir.opcoes[1], &QRadioButton::toggled, this, [this](bool) {
        executarAcao([this] {
            aplicarModo();
            (modoSubgrupo() ? grupos.final : grupos.inicial)->edit->setFocus();
        });
    });
    connect(grupos.final, &CampoCodigoRelatorio::alterado, this, [this] {
        if (modoSubgrupo() && grupos.final->valor() > 0)
            faixaSubgrupos();
    });
    adicionarPadrao([this] {
        rgexibir.escolher(0);
        aplicarModo();
    });
    semDadosEmCaixaSimples();
    teclas()->removeActions(Qt::Key_F10);
    definirTextoNoDestino(false);

    ListagemNotas d;
    d.faixaFiltros = true;
    d.colunas << ColunaNotas{QStringLiteral("Subgrupo"), {}, QStringLiteral("PR_SUBGRUPO"), 0, 50, Qt::AlignRight}
              << ColunaNotas{QStringLiteral("Descrição do Subgrupo"), {}, QStringLiteral("SP_DESCRICAO"), 56, 300}
              << ColunaNotas{QStringLiteral("Total do"), QStringLiteral("Peso Bruto"), QStringLiteral("I_PESO_BRUTO"),
                             600, 100, Qt::AlignRight, QStringLiteral(",0.000")};
    QuebraNotas q;
    q.nome = QStringLiteral("grupo");
    q.chaves = {QStringLiteral("PR_GRUPO")};
    q.cabecalho = [](const report::Context& c) {
        return c.text(QStringLiteral("PR_GRUPO")) + QStringLiteral("  ") + c.text(QStringLiteral("GP_DESCRICAO"));
    };
    q.rodape = [](const report::Context& c) { return c.text(QStringLiteral("GP_DESCRICAO")) + QStringLiteral(" ==>"); };
    q.somas = {QStringLiteral("I_PESO_BRUTO")};
    d.quebras << q;
    d.rotuloTotal = QStringLiteral("T.O.T.A.L.  G.E.R.A.L. ==>");
    d.somas = {QStringLiteral("I_PESO_BRUTO")};
    MontarListagemNotas(adicionarLayout(QStringLiteral("qr")), d);
    concluirMontagem();
}

void Tfrmrel_brunetor_nota_fiscal_peso_bruto_por_grupo_subgrupo::aplicarModo()
{
    const bool sub = modoSubgrupo();
    for (QWidget* w : ControlesCodigo(grupos.inicial))
        w->setVisible(!sub);
    for (CampoCodigoRelatorio* c : {subgrupos.inicial, subgrupos.final}) {
        c->edit->setEnabled(sub);
        c->botao->setEnabled(sub);
        QSignalBlocker bloqueio(c);
        c->definir(QString(), QString());
    }
    if (sub) {
        grupos.final->rotulo->setText(QStringLiteral("Grupo"));
        if (grupos.final->rotuloNome)
            grupos.final->rotuloNome->setText(QStringLiteral("Descrição do Grupo do Produto"));
        QSignalBlocker bloqueio(grupos.final);
        grupos.final->definir(QString(), QString());
        return;
    }
    grupos.final->rotulo->setText(QStringLiteral("Grupo Final"));
    if (grupos.final->rotuloNome)
        grupos.final->rotuloNome->setText(QStringLiteral("Descrição do Grupo Final do Produto"));
    // The whole range of the company's groups again.
    const auto faixa = FaixaCadastro(*trgeral, grupos.final->cadastro);
    QSignalBlocker bloqueio(grupos.final);
    if (faixa) {
        grupos.inicial->definir(QString::number(faixa->first.codigo), faixa->first.nome);
        grupos.final->definir(QString::number(faixa->second.codigo), faixa->second.nome);
    }
}

void Tfrmrel_brunetor_nota_fiscal_peso_bruto_por_grupo_subgrupo::faixaSubgrupos()
{
    for (CampoCodigoRelatorio* c : {subgrupos.inicial, subgrupos.final}) {
        QSignalBlocker bloqueio(c);
        c->definir(QString(), QString());
    }
    trgeral->ensureActive();
    db::Query q(*trgeral, QStringLiteral("SELECT CADASTRO, DESCRICAO FROM SUBGRUPO_PRODUTO WHERE EMPRESA = :EMPRESA "
                                         "AND GRUPO = :GRUPO AND CADASTRO BETWEEN 1 AND 99999999 ORDER BY CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("GRUPO"), grupos.final->valor());
    q.open();
    if (q.isEmpty())
        return;
    q.first();
    subgrupos.inicial->definir(q.field(0).asString(), q.field(1).asString());
    q.last();
    subgrupos.final->definir(q.field(0).asString(), q.field(1).asString());
}

void Tfrmrel_brunetor_nota_fiscal_peso_bruto_por_grupo_subgrupo::validarFiltros()
{
    if (!modoSubgrupo()) {
        ExigirCodigo(grupos.inicial, QStringLiteral("Grupo Inicial do Produto não Informado. Preencha o Campo para Continuar..."));
        ExigirCodigo(grupos.final, QStringLiteral("Grupo Final do Produto não Informado. Preencha o Campo para Continuar..."));
        return;
    }
    ExigirCodigo(grupos.final, QStringLiteral("Grupo do Produto não Informado. Preencha o Campo para Continuar..."));
    ExigirCodigo(subgrupos.inicial,
                 QStringLiteral("SubGrupo Inicial do Produto não Informado. Preencha o Campo para Continuar..."));
    ExigirCodigo(subgrupos.final,
                 QStringLiteral("SubGrupo Final do Produto não Informado. Preencha o Campo para Continuar..."));
}

QString Tfrmrel_brunetor_nota_fiscal_peso_bruto_por_grupo_subgrupo::montarTitulo()
{
    return QStringLiteral("Relatório das Notas Fiscais dos Pesos Brutos por Grupo\\Subgrupo");
}

void Tfrmrel_brunetor_nota_fiscal_peso_bruto_por_grupo_subgrupo::montarConsulta(SqlRelatorio& sql)
{
    sql << QStringLiteral("SELECT PR.GRUPO PR_GRUPO, GP.DESCRICAO GP_DESCRICAO, PR.SUBGRUPO PR_SUBGRUPO, "
                          "SP.DESCRICAO SP_DESCRICAO, SUM(I.PESO_BRUTO) I_PESO_BRUTO")
        << QStringLiteral("FROM NOTA N")
        << QStringLiteral("LEFT OUTER JOIN IT_NOTA I ON I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE "
                          "AND I.NUMERO = N.NUMERO")
        << QStringLiteral("LEFT OUTER JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO")
        << QStringLiteral("LEFT OUTER JOIN GRUPO_PRODUTO GP ON GP.EMPRESA = PR.EMPRESA AND GP.CADASTRO = PR.GRUPO")
        << QStringLiteral("LEFT OUTER JOIN SUBGRUPO_PRODUTO SP ON SP.EMPRESA = PR.EMPRESA AND SP.GRUPO = PR.GRUPO "
                          "AND SP.CADASTRO = PR.SUBGRUPO")
        << QStringLiteral("LEFT OUTER JOIN NATUREZA_OPERACAO NA ON NA.EMPRESA = I.EMPRESA "
                          "AND NA.CADASTRO = I.NATUREZA_OPERACAO")
        << QStringLiteral("WHERE N.EMPRESA = :EMPRESA AND ((N.STATUS = 'Faturada') OR (N.STATUS = 'NFE Autorizada')) "
                          "AND NA.GERA_FATURAMENTO_OPERACIONAL = '2'")
        << QStringLiteral("AND ") + CondicaoPeriodoNotas(QStringLiteral("N.EMISSAO"));
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    BindPeriodoNotas(sql, periodo.inicial->dataValida(), periodo.final->dataValida());
    FiltroRelatorio1 = QStringLiteral("Emissão ==>\r");
    FiltroRelatorio2 = QStringLiteral(" \r");
    FiltroRelatorio3 = QStringLiteral(" ") + periodo.inicial->texto() + QStringLiteral(" à ") + periodo.final->texto() +
                       QLatin1Char('\r');
    const auto linha = [](const QString& rotulo, CampoCodigoRelatorio* c) {
        linhaDescricao(rotulo, c->edit->text(), QStringLiteral(" - ") + c->nome->text());
    };
    if (!modoSubgrupo()) {
        sql << QStringLiteral("AND PR.GRUPO BETWEEN :GRUPO_INICIAL AND :GRUPO_FINAL");
        sql.parametro(QStringLiteral("GRUPO_INICIAL"), grupos.inicial->valor());
        sql.parametro(QStringLiteral("GRUPO_FINAL"), grupos.final->valor());
        linha(QStringLiteral("Grupo Produto Inicial ==>"), grupos.inicial);
        linha(QStringLiteral("Grupo Produto Final ==>"), grupos.final);
    } else {
        sql << QStringLiteral("AND PR.GRUPO = :GRUPO AND PR.SUBGRUPO BETWEEN :SUBGRUPO_INICIAL AND :SUBGRUPO_FINAL");
        sql.parametro(QStringLiteral("GRUPO"), grupos.final->valor());
        sql.parametro(QStringLiteral("SUBGRUPO_INICIAL"), subgrupos.inicial->valor());
        sql.parametro(QStringLiteral("SUBGRUPO_FINAL"), subgrupos.final->valor());
        linha(QStringLiteral("Grupo Produto ==>"), grupos.final);
        linha(QStringLiteral("SubGrupo Produto Inicial ==>"), subgrupos.inicial);
        linha(QStringLiteral("SubGrupo Produto Final ==>"), subgrupos.final);
    }
    sql << QStringLiteral("GROUP BY PR.GRUPO, GP.DESCRICAO, PR.SUBGRUPO, SP.DESCRICAO")
        << QStringLiteral("ORDER BY GP.DESCRICAO, PR.GRUPO, SP.DESCRICAO, PR.SUBGRUPO");
}
