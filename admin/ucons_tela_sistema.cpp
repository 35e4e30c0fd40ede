#include "admin/ucons_tela_sistema.h"

#include "services/globais.h"
#include "frames/protocolo_pesquisa.h"

namespace {

DeclaracaoConsulta declaracaoConsultaTela()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta das Telas do Sistema...");
    d.tabela = QStringLiteral("TELA_SISTEMA");
    d.porEmpresa = false;
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 60, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Decsrição da Tela do Sistema"), 380},
                 {QStringLiteral("NOME_MODULO"), QStringLiteral("Módulo da Tela"), 260}};
    d.ordens = {{QStringLiteral("DESCRICAO"), QStringLiteral("Ordenar pela Descrição"), 0, QStringLiteral("n")}};
    d.expressoes = {{QStringLiteral("NOME_MODULO"),
                     QStringLiteral("SELECT M.DESCRICAO FROM MODULO_SISTEMA M WHERE M.CADASTRO = TELA_SISTEMA.MODULO")}};
    d.temNovo = false;
    d.ordenaPeloTitulo = true;
    // The caller's filter applies to the rights row, so it is read inside it.
    d.leFiltro = false;
    d.condicoes = [] {
        CondicoesConsulta c;
        c.sql = QStringLiteral(" AND EXISTS (SELECT 1 FROM PRIVILEGIO P WHERE P.EMPRESA = :P_EMPRESA AND "
                               "P.USUARIO = :P_USUARIO AND P.TELA = TELA_SISTEMA.CADASTRO AND "
                               "P.MODULO = TELA_SISTEMA.MODULO")
                + CondicoesSqlFiltro(FiltroPesquisa) + QStringLiteral(")");
        c.valores.insert(QStringLiteral("P_EMPRESA"), EmpresaAtual);
        c.valores.insert(QStringLiteral("P_USUARIO"), UsuarioAtual);
        for (int i = 0; i < FiltroPesquisa.condicoes.size(); ++i)
            c.valores.insert(QStringLiteral("FILTRO_%1").arg(i + 1), FiltroPesquisa.condicoes[i].valor);
        return c;
    };
    return d;
}

} // namespace

Tfrmcons_tela_sistema::Tfrmcons_tela_sistema(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_tela_sistema"), declaracaoConsultaTela(), parent),
      DBGrid1(grade), cbordem(caixasOrdem.value(0))
{
}
