#include "fiscal_tables/consultas_fiscais.h"

#include "services/globais.h"

#include <QCheckBox>

TfrmConsultaFiscal::TfrmConsultaFiscal(const QString& nomeFormulario, DeclaracaoConsulta declaracao, Inicio inicio,
                                       QWidget* parent)
    : TfrmConsultaBase(nomeFormulario, std::move(declaracao), parent), inicio_(std::move(inicio))
{
}

TfrmConsultaFiscal::Inicio TfrmConsultaFiscal::sempre(int ordem)
{
    return {[ordem] { return ordem; }, false, false};
}

TfrmConsultaFiscal::Inicio TfrmConsultaFiscal::peloModo(const QString& modoCodigo, bool noCodigoSelecionado)
{
    return {[modoCodigo] { return ModoPesquisa == modoCodigo ? -1 : 0; }, noCodigoSelecionado, false};
}

TfrmConsultaFiscal::Inicio TfrmConsultaFiscal::descricaoSomenteNoModo(const QString& modoDescricao,
                                                                       bool noCodigoSelecionado)
{
    return {[modoDescricao] { return ModoPesquisa == modoDescricao ? 0 : -1; }, noCodigoSelecionado, false};
}

void TfrmConsultaFiscal::screenShown()
{
    const int ordem = caixasOrdem.isEmpty() ? -1 : inicio_.ordem();
    for (int i = 0; i < caixasOrdem.size(); ++i)
        caixasOrdem[i]->setChecked(i == ordem);
    janela().definirOrdem(ordem);
    if (inicio_.doComeco)
        TextoPesquisa.clear();
    if (ordem < 0 && inicio_.noCodigoSelecionado)
        TextoPesquisa = CodigoSelecionado > 0 ? QString::number(CodigoSelecionado) : QString();
    TfrmConsultaBase::screenShown();
}

QString PrimeirosCaracteres(const QString& coluna, int tamanho)
{
    return QStringLiteral("CAST(SUBSTRING(%1 FROM 1 FOR %2) AS VARCHAR(%2))").arg(coluna).arg(tamanho);
}

QString PrimeirosCaracteresEmUmaLinha(const QString& coluna, int tamanho)
{
    // CR LF first, so a Windows line break becomes one blank, not two.
    const QString umaLinha =
        QStringLiteral("REPLACE(REPLACE(REPLACE(%1, ASCII_CHAR(13) || ASCII_CHAR(10), ' '), ASCII_CHAR(10), ' '), "
                       "ASCII_CHAR(13), ' ')")
            .arg(coluna);
    return PrimeirosCaracteres(umaLinha, tamanho);
}

ColunaConsulta ColunaCadastro(const QString& titulo)
{
    return {QStringLiteral("CADASTRO"), titulo, 70, Qt::AlignRight | Qt::AlignVCenter};
}

FiltroPesquisaEstruturado FiltroLegislacao(const QString& tipoLancamento)
{
    FiltroPesquisaEstruturado f;
    f.condicoes.append({QStringLiteral("TIPO_LANCAMENTO"), QStringLiteral("="), tipoLancamento});
    return f;
}

FiltroPesquisaEstruturado FiltroCestPorNcm(const QString& ncm)
{
    FiltroPesquisaEstruturado f;
    if (!ncm.trimmed().isEmpty())
        f.condicoes.append({QStringLiteral("CLASSIFICACAO_FISCAL"), QStringLiteral("="), ncm});
    return f;
}

FiltroPesquisaEstruturado FiltroMotivoPorTributo(const QString& tributoIcms)
{
    FiltroPesquisaEstruturado f;
    bool ok = false;
    const int cst = tributoIcms.mid(1, 2).toInt(&ok);
    // A code without CST digits allows no reason rather than every one.
    f.condicoes.append({QStringLiteral("TRIBUTO_ICMS"), QStringLiteral("="), ok ? QVariant(cst) : QVariant(-1)});
    return f;
}

DeclaracaoConsulta DeclaracaoCodigoDescricao(const QString& titulo, const QString& tabela,
                                             const QString& tituloDescricao, int nadaEscolhido)
{
    DeclaracaoConsulta d;
    d.titulo = titulo;
    d.tabela = tabela;
    d.porEmpresa = false;
    d.leFiltro = false;
    d.colunas = {ColunaCadastro(), {QStringLiteral("DESCRICAO"), tituloDescricao, 420}};
    d.ordens = {{QStringLiteral("DESCRICAO"), QStringLiteral("Ordenar pela Descrição"), 0, QStringLiteral("n")}};
    d.temInativo = true;
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F5 )");
    d.teclaInativos = Qt::Key_F5;
    d.ordenaPeloTitulo = true;
    d.nadaEscolhido = nadaEscolhido;
    return d;
}

DeclaracaoConsulta DeclaracaoCodigoTexto(const QString& titulo, const QString& tabela, const QString& tituloDescricao,
                                         bool porEmpresa)
{
    DeclaracaoConsulta d;
    d.titulo = titulo;
    d.tabela = tabela;
    d.porEmpresa = porEmpresa;
    d.leFiltro = false;
    d.chaveTexto = true;
    d.modoCodigo = QStringLiteral("c");
    d.colunas = {ColunaCadastro(), {QStringLiteral("DESCRICAO"), tituloDescricao, 420}};
    d.ordens = {{QStringLiteral("DESCRICAO"), QStringLiteral("Ordenar pela Descrição"), 0, QStringLiteral("n")}};
    d.ordenaPeloTitulo = true;
    return d;
}

DeclaracaoConsulta DeclaracaoDescricaoLonga(const QString& titulo, const QString& tabela, const QString& tituloCodigo,
                                            const QString& tituloDescricao, int tamanhoExibido)
{
    DeclaracaoConsulta d;
    d.titulo = titulo;
    d.tabela = tabela;
    d.porEmpresa = false;
    d.leFiltro = false;
    d.chaveTexto = true;
    d.expressoes = {{QStringLiteral("DESCRICAO_VARCHAR"), PrimeirosCaracteres(QStringLiteral("DESCRICAO"), tamanhoExibido)},
                    {QStringLiteral("DESCRICAO_ORDEM"),
                     PrimeirosCaracteres(QStringLiteral("DESCRICAO"), TamanhoOrdemDescricao)}};
    d.colunas = {{QStringLiteral("CADASTRO"), tituloCodigo, 80},
                 {QStringLiteral("DESCRICAO_VARCHAR"), tituloDescricao, 520}};
    d.ordens = {{QStringLiteral("DESCRICAO_ORDEM"), QStringLiteral("Consultar pela Descrição ( F2 )"), Qt::Key_F2,
                 QStringLiteral("n"), false, tituloDescricao, true, true}};
    d.temInativo = true;
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F7 )");
    d.teclaInativos = Qt::Key_F7;
    return d;
}
