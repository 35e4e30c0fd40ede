#include "reports/sales_analysis/urel_mapa_nota_fiscal_grupo_subgrupo.h"

#include "frames/cadastros.h"
#include "services/globais.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

Tfrmrel_mapa_nota_fiscal_grupo_subgrupo::Tfrmrel_mapa_nota_fiscal_grupo_subgrupo(QWidget* pai)
    : TRelatorioNotasBase(QStringLiteral("frmrel_mapa_nota_fiscal_grupo_subgrupo"),
                          QStringLiteral("Mapa das Notas Fiscais (Grupo / SubGrupo)"), pai)
{
    adicionarSecao(QStringLiteral("gbfiltro"), QStringLiteral(" Opções de Filtro "));
    cbfiltrar_data_emissao = adicionarFiltroEmissao(periodo, false, false);
    cbfiltrar_cliente = adicionarCaixa(QStringLiteral("cbfiltrar_cliente"), QStringLiteral("Cliente"), false);
    CadastroCodigo cliente = cadastros::cliente();
    cliente.indiceAlternativo.clear();
    edtcliente_inicial = adicionarCodigo(QStringLiteral("cliente_inicial"), QStringLiteral("nome_cliente_inicial"),
                                         cliente, QStringLiteral("Cliente Inicial"));
    edtcliente_final = adicionarCodigo(QStringLiteral("cliente_final"), QStringLiteral("nome_cliente_final"), cliente,
                                       QStringLiteral("Cliente Final"));
    filtroDaCaixa(cbfiltrar_cliente, ControlesCodigo(edtcliente_inicial) + ControlesCodigo(edtcliente_final));

    cbfiltrar_grupo = adicionarCaixa(QStringLiteral("cbfiltrar_grupo"), QStringLiteral("Grupo do Produto"), false);
    cbfiltrar_subgrupo =
        adicionarCaixa(QStringLiteral("cbfiltrar_subgrupo"), QStringLiteral("Subgrupo do Produto"), false);
    edtgrupo_inicial = adicionarCodigo(QStringLiteral("grupo_inicial"), QStringLiteral("descricao_grupo_inicial"),
                                       cadastros::grupoProduto(), QStringLiteral("Grupo Inicial"));
    edtgrupo_final = adicionarCodigo(QStringLiteral("grupo_final"), QStringLiteral("descricao_grupo_final"),
                                     cadastros::grupoProduto(), QStringLiteral("Grupo Final"));
    edtsubgrupo_inicial = adicionarCodigo(QStringLiteral("subgrupo_inicial"), QStringLiteral("descricao_subgrupo_inicial"),
                                          cadastros::subgrupoProduto(), QStringLiteral("Subgrupo Inicial"));
    edtsubgrupo_final = adicionarCodigo(QStringLiteral("subgrupo_final"), QStringLiteral("descricao_subgrupo_final"),
                                        cadastros::subgrupoProduto(), QStringLiteral("Subgrupo Final"));
    // Subgroups are numbered within the group typed in the final group field.
    for (CampoCodigoRelatorio* c : {edtsubgrupo_inicial, edtsubgrupo_final}) {
        c->colunaPai = QStringLiteral("GRUPO");
        c->pai = [this] { return edtgrupo_final->nome->text().isEmpty() ? 0 : edtgrupo_final->valor(); };
        c->classeConsultaTodos = QStringLiteral("Tfrmcons_subgrupo_grupo_produto");
        c->aoEscolherPai = [this](int p) { edtgrupo_final->buscar(p); };
    }
    for (QCheckBox* caixa : {cbfiltrar_grupo, cbfiltrar_subgrupo})
        connect(caixa, &QCheckBox::toggled, this, [this, caixa](bool marcada) {
            mostrarGrupos();
            if (marcada)
                (caixa == cbfiltrar_subgrupo ? edtgrupo_final : edtgrupo_inicial)->edit->setFocus();
        });

    cbfiltrar_codigo_ncm = adicionarCaixa(QStringLiteral("cbfiltrar_codigo_ncm"),
                                          QStringLiteral("Classificação Fiscal (Código NCM)"), false);
    edtcodigo_ncm = adicionarCodigoTexto(QStringLiteral("codigo_ncm"), QStringLiteral("descricao_codigo_ncm"),
                                         cadastros::classificacaoFiscal(), QStringLiteral("####.##.##;1;_"), 10,
                                         QStringLiteral("Código NCM"));
    filtroCodigo(cbfiltrar_codigo_ncm, edtcodigo_ncm);
    adicionarPadrao([this] { mostrarGrupos(); });

    QList<QWidget*> direita;
    direita << adicionarSecao(QStringLiteral("gblistar"), QStringLiteral(" Listar "));
    // Limpar leaves it as it is; unticked when the screen opens.
    auto manter = std::make_shared<bool>(false);
    adicionarPadrao([this, manter] {
        *manter = cblistar_notas_sem_faturamento_operacional && cblistar_notas_sem_faturamento_operacional->isChecked();
    });
    cblistar_notas_sem_faturamento_operacional =
        adicionarCaixa(QStringLiteral("cblistar_notas_sem_faturamento_operacional"),
                       QStringLiteral("Listar Notas Sem Faturamento Operacional"), false);
    adicionarPadrao([this, manter] { cblistar_notas_sem_faturamento_operacional->setChecked(*manter); });
    direita << cblistar_notas_sem_faturamento_operacional;
    direita << adicionarSecao(QStringLiteral("gbagrupar"), QStringLiteral(" Agrupar por "));
    cbagrupar_nenhum = adicionarCaixa(QStringLiteral("cbagrupar_nenhum"), QStringLiteral("Nenhum"), true);
    cbagrupar_codigo_ncm =
        adicionarCaixa(QStringLiteral("cbagrupar_codigo_ncm"), QStringLiteral("Classificação Fiscal"), false);
    excluirMutuamente({cbagrupar_nenhum, cbagrupar_codigo_ncm}, false);
    direita << cbagrupar_nenhum << cbagrupar_codigo_ncm;
    direita << adicionarSecao(QStringLiteral("gbordenar"), QStringLiteral(" Ordenar por "));
    cbordem_numerica = adicionarCaixa(QStringLiteral("cbordem_numerica"), QStringLiteral("Numérica"), false);
    cbordem_alfabetica = adicionarCaixa(QStringLiteral("cbordem_alfabetica"), QStringLiteral("Alfabética"), true);
    excluirMutuamente({cbordem_numerica, cbordem_alfabetica}, false);
    direita << cbordem_numerica << cbordem_alfabetica;
    adicionarPadrao([this] { cbfiltrar_data_emissao->setFocus(); });

    usarBotaoFiltrar(true);
    definirTextoNoDestino(false);
    montarLayout(adicionarLayout(QStringLiteral("qr")), false);
    montarLayout(adicionarLayout(QStringLiteral("qr_agrupado")), true);
    definirPadroesNaCriacao(true);
    concluirMontagem();
    colunaDireita(direita);
    adjustSize();
}

void Tfrmrel_mapa_nota_fiscal_grupo_subgrupo::mostrarGrupos()
{
    const bool grupo = cbfiltrar_grupo->isChecked();
    const bool sub = cbfiltrar_subgrupo->isChecked();
    for (QWidget* w : ControlesCodigo(edtgrupo_inicial))
        w->setVisible(grupo && !sub);
    for (QWidget* w : ControlesCodigo(edtgrupo_final))
        w->setVisible(grupo || sub);
    for (CampoCodigoRelatorio* c : {edtsubgrupo_inicial, edtsubgrupo_final})
        for (QWidget* w : ControlesCodigo(c))
            w->setVisible(sub);
}

bool Tfrmrel_mapa_nota_fiscal_grupo_subgrupo::prepararParaImprimir()
{
    validarCampos();
    EscopoProgresso progresso(QStringLiteral("Filtrando as Vendas. Aguarde..."));
    return PrepararRelatorio();
}

void Tfrmrel_mapa_nota_fiscal_grupo_subgrupo::validarFiltros()
{
    if (cbfiltrar_data_emissao->isChecked()) {
        periodo.inicial->dataValida();
        periodo.final->dataValida();
    }
    if (cbfiltrar_cliente->isChecked()) {
        ExigirCodigo(edtcliente_inicial, QStringLiteral("Cliente Inicial não Informado. Preencha o Campo para Continuar..."));
        ExigirCodigo(edtcliente_final, QStringLiteral("Cliente Final não Informado. Preencha o Campo para Continuar..."));
    }
    const bool sub = cbfiltrar_subgrupo->isChecked();
    if (cbfiltrar_grupo->isChecked() && !sub)
        ExigirCodigo(edtgrupo_inicial,
                     QStringLiteral("Grupo de Produto Inicial não Informado. Preencha o Campo para Continuar..."));
    if (cbfiltrar_grupo->isChecked())
        ExigirCodigo(edtgrupo_final,
                     QStringLiteral("Grupo de Produto Final não Informado. Preencha o Campo para Continuar..."));
    if (sub) {
        ExigirCodigo(edtsubgrupo_inicial,
                     QStringLiteral("Subgrupo de Produto Inicial não Informado. Preencha o Campo para Continuar..."), true);
        ExigirCodigo(edtsubgrupo_final,
                     QStringLiteral("Subgrupo de Produto Final não Informado. Preencha o Campo para Continuar..."), true);
    }
    if (cbfiltrar_codigo_ncm->isChecked())
        ExigirCodigo(edtcodigo_ncm,
                     QStringLiteral("Classificação Fiscal não Informado. Preencha o Campo para Continuar..."));
}

QString Tfrmrel_mapa_nota_fiscal_grupo_subgrupo::montarTitulo()
{
    return QStringLiteral("Mapa das Notas Fiscais por Grupo / Subgrupo");
}

void Tfrmrel_mapa_nota_fiscal_grupo_subgrupo::montarConsulta(SqlRelatorio& sql)
{
    sql << QStringLiteral("SELECT PR.GRUPO PR_GRUPO, G.DESCRICAO G_DESCRICAO_GRUPO, PR.SUBGRUPO PR_SUBGRUPO, "
                          "S.DESCRICAO S_DESCRICAO_SUBGRUPO, I.PRODUTO I_PRODUTO, PR.DESCRICAO PR_DESCRICAO,")
        << QStringLiteral("PR.UNIDADE PR_UNIDADE, SUM(I.QUANTIDADE) I_QUANTIDADE, SUM(I.TOTAL) I_TOTAL, "
                          "PR.CLASSIFICACAO_FISCAL PR_CLASSIFICACAO_FISCAL, CF.DESCRICAO CF_DESCRICAO")
        << QStringLiteral("FROM NOTA N")
        << QStringLiteral("LEFT OUTER JOIN IT_NOTA I ON (I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE "
                          "AND I.NUMERO = N.NUMERO)")
        << QStringLiteral("LEFT OUTER JOIN PRODUTO PR ON (PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO)")
        << QStringLiteral("LEFT OUTER JOIN GRUPO_PRODUTO G ON (G.EMPRESA = PR.EMPRESA AND G.CADASTRO = PR.GRUPO)")
        << QStringLiteral("LEFT OUTER JOIN NATUREZA_OPERACAO NA ON (NA.EMPRESA = N.EMPRESA "
                          "AND NA.CADASTRO = N.NATUREZA_OPERACAO)")
        << QStringLiteral("LEFT OUTER JOIN SUBGRUPO_PRODUTO S ON (S.EMPRESA = PR.EMPRESA AND S.GRUPO = PR.GRUPO "
                          "AND S.CADASTRO = PR.SUBGRUPO)")
        << QStringLiteral("LEFT OUTER JOIN CLASSIFICACAO_FISCAL CF ON (CF.CADASTRO = PR.CLASSIFICACAO_FISCAL)");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    QStringList fixas{QStringLiteral("N.EMPRESA = :EMPRESA"),
                      QStringLiteral("((N.STATUS = 'Faturada') OR (N.STATUS = 'NFE Autorizada'))"),
                      CondicaoSqlCfopSaida(QStringLiteral("I.NATUREZA_OPERACAO"))};
    if (!cblistar_notas_sem_faturamento_operacional->isChecked())
        fixas << QStringLiteral("NA.GERA_FATURAMENTO_OPERACIONAL = '2'");
    using C = CondicaoRelatorio;
    using L = LinhaFiltroRelatorio;
    const auto linha = [](const QString& rotulo, CampoCodigoRelatorio* c) {
        return L{rotulo, c->edit->text(), QStringLiteral(" - ") + c->nome->text()};
    };
    QList<OpcaoFiltroRelatorio> o;
    o.append({cbfiltrar_data_emissao,
              [this] { return CondicoesDias(QStringLiteral("N.EMISSAO"), periodo.inicial->dataValida(),
                                            periodo.final->dataValida()); },
              [this] {
                  return QList<L>{{QStringLiteral("Emissão ==>"), QStringLiteral(" "),
                                   QStringLiteral(" ") + periodo.inicial->texto() + QStringLiteral(" à ") +
                                       periodo.final->texto()}};
              },
              {}});
    o.append({cbfiltrar_cliente,
              [this] {
                  return QList<C>{C::entre(QStringLiteral("N.CLIENTE"), edtcliente_inicial->valor(),
                                           edtcliente_final->valor())};
              },
              [=] {
                  return QList<L>{linha(QStringLiteral("Cliente Inicial ==>"), edtcliente_inicial),
                                  linha(QStringLiteral("Cliente Final ==>"), edtcliente_final)};
              },
              {}});
    o.append({cbfiltrar_subgrupo,
              [this] {
                  return QList<C>{C::igual(QStringLiteral("PR.GRUPO"), edtgrupo_final->valor()),
                                  C::entre(QStringLiteral("PR.SUBGRUPO"), edtsubgrupo_inicial->valor(),
                                           edtsubgrupo_final->valor())};
              },
              [=] {
                  return QList<L>{linha(QStringLiteral("Grupo ==>"), edtgrupo_final),
                                  linha(QStringLiteral("SubGrupo Inicial ==>"), edtsubgrupo_inicial),
                                  linha(QStringLiteral("SubGrupo Final ==>"), edtsubgrupo_final)};
              },
              {}});
    o.append({cbfiltrar_grupo,
              [this] {
                  return QList<C>{C::entre(QStringLiteral("PR.GRUPO"), edtgrupo_inicial->valor(), edtgrupo_final->valor())};
              },
              [=] {
                  return QList<L>{linha(QStringLiteral("Grupo Inicial ==>"), edtgrupo_inicial),
                                  linha(QStringLiteral("Grupo Final ==>"), edtgrupo_final)};
              },
              [this] { return !cbfiltrar_subgrupo->isChecked(); }});
    o.append({cbfiltrar_codigo_ncm,
              [this] { return QList<C>{C::igual(QStringLiteral("PR.CLASSIFICACAO_FISCAL"), edtcodigo_ncm->texto())}; },
              [=] { return QList<L>{linha(QStringLiteral("Classificação Fiscal ==>"), edtcodigo_ncm)}; }, {}});
    aplicarCondicoes(sql, fixas, o);
    sql << QStringLiteral("GROUP BY PR.GRUPO, G.DESCRICAO, PR.SUBGRUPO, S.DESCRICAO, I.PRODUTO, PR.DESCRICAO, "
                          "PR.UNIDADE, PR.CLASSIFICACAO_FISCAL, CF.DESCRICAO");
    const bool alfabetica = cbordem_alfabetica->isChecked();
    if (cbagrupar_codigo_ncm->isChecked())
        sql << (alfabetica ? QStringLiteral("ORDER BY CF.DESCRICAO, PR.CLASSIFICACAO_FISCAL, G.DESCRICAO, PR.GRUPO, "
                                            "S.DESCRICAO, PR.SUBGRUPO, PR.DESCRICAO, I.PRODUTO, PR.UNIDADE")
                           : QStringLiteral("ORDER BY PR.CLASSIFICACAO_FISCAL, CF.DESCRICAO, G.DESCRICAO, PR.GRUPO, "
                                            "S.DESCRICAO, PR.SUBGRUPO, PR.DESCRICAO, I.PRODUTO, PR.UNIDADE"));
    else
        sql << (alfabetica ? QStringLiteral("ORDER BY G.DESCRICAO, PR.GRUPO, S.DESCRICAO, PR.SUBGRUPO, PR.DESCRICAO, "
                                            "I.PRODUTO, PR.UNIDADE")
                           : QStringLiteral("ORDER BY PR.GRUPO, G.DESCRICAO, PR.SUBGRUPO, S.DESCRICAO, PR.DESCRICAO, "
                                            "I.PRODUTO, PR.UNIDADE"));
}

LayoutRelatorio* Tfrmrel_mapa_nota_fiscal_grupo_subgrupo::escolherLayout()
{
    return layoutRelatorio(cbagrupar_codigo_ncm->isChecked() ? QStringLiteral("qr_agrupado") : QStringLiteral("qr"));
}

void Tfrmrel_mapa_nota_fiscal_grupo_subgrupo::montarLayout(LayoutRelatorio& lr, bool ncm)
{
    ListagemNotas d;
    d.faixaFiltros = true;
    d.colunas << ColunaNotas{QStringLiteral("Código"), {}, QStringLiteral("I_PRODUTO"), 0, 50, Qt::AlignRight}
              << ColunaNotas{QStringLiteral("Descrição do Produto"), {}, QStringLiteral("PR_DESCRICAO"), 56, 330}
              << ColunaNotas{QStringLiteral("UN"), {}, QStringLiteral("PR_UNIDADE"), 390, 30, Qt::AlignHCenter}
              << ColunaNotas{QStringLiteral("Quantidade"), {}, QStringLiteral("I_QUANTIDADE"), 440, 90, Qt::AlignRight,
                             QStringLiteral(",0.000")}
              << ColunaNotas{QStringLiteral("Total"), {}, QStringLiteral("I_TOTAL"), 540, 100, Qt::AlignRight,
                             QStringLiteral(",0.00")};
    const QStringList somas{QStringLiteral("I_QUANTIDADE"), QStringLiteral("I_TOTAL")};
    const auto quebra = [&](const char* nome, QStringList chaves, const char* codigo, const char* descricao) {
        QuebraNotas q;
        q.nome = QString::fromLatin1(nome);
        q.chaves = std::move(chaves);
        const QString c = QString::fromLatin1(codigo), t = QString::fromLatin1(descricao);
        q.cabecalho = [c, t](const report::Context& x) { return x.text(c) + QStringLiteral(" - ") + x.text(t); };
        q.rodape = [t](const report::Context& x) { return x.text(t) + QStringLiteral(" ==>"); };
        q.somas = somas;
        d.quebras << q;
    };
    if (ncm) {
        quebra("ncm", {QStringLiteral("PR_CLASSIFICACAO_FISCAL")}, "PR_CLASSIFICACAO_FISCAL", "CF_DESCRICAO");
    } else {
        quebra("grupo", {QStringLiteral("PR_GRUPO")}, "PR_GRUPO", "G_DESCRICAO_GRUPO");
        quebra("subgrupo", {QStringLiteral("PR_GRUPO"), QStringLiteral("PR_SUBGRUPO")}, "PR_SUBGRUPO",
               "S_DESCRICAO_SUBGRUPO");
    }
    d.rotuloTotal = QStringLiteral("T.O.T.A.L.  G.E.R.A.L. ==>");
    d.somas = somas;
    MontarListagemNotas(lr, d);
}
