#include "parties/ucons_empresa.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"

#include <QCheckBox>

DeclaracaoConsulta Tfrmcons_empresa::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta de Empresas...");
    d.tabela = QStringLiteral("PARSIS");
    d.chave = QStringLiteral("EMPRESA");
    d.descricao = QStringLiteral("INSTITUICAO");
    d.porEmpresa = false;  // every company of the installation
    d.leFiltro = false;
    d.temNovo = false;
    d.colunas = {{QStringLiteral("EMPRESA"), QStringLiteral("Cadastro"), 75, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("INSTITUICAO"), QStringLiteral("Nome da Empresa"), 514}};
    d.ordens = {{QStringLiteral("INSTITUICAO"), QStringLiteral("Ordenar pelo Nome ( F2 )"), Qt::Key_F2,
                 QStringLiteral("n")}};
    d.teclaOrdemCodigo = Qt::Key_F1;
    d.temInativo = true;
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F3 )");
    d.teclaInativos = Qt::Key_F3;
    d.condicoes = [] {
        CondicoesConsulta c;
        if (!FormularioPermitidoEmpresa.isEmpty()) {
            c.sql = QStringLiteral(" AND ") + CondicaoPrivilegioTela(QStringLiteral("PARSIS.EMPRESA"));
            c.valores = ValoresPrivilegioTela(FormularioPermitidoEmpresa);
        }
        return c;
    };
    return d;
}

Tfrmcons_empresa::Tfrmcons_empresa(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_empresa"), declaracao(), parent)
{
}

void Tfrmcons_empresa::screenShown()
{
    caixasOrdem[0]->setChecked(true);
    janela().definirOrdem(0);
    TextoPesquisa.clear();
    TfrmConsultaBase::screenShown();
}

int ConsultarEmpresaLogin()
{
    const CadastroCodigo empresa = cadastros::empresa();
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = empresa.indiceNome;
    const RespostaPesquisa r =
        Pesquisar(pedido, [&empresa] { AbrirFormulario(empresa.classeConsulta, nullptr, true); });
    return r.escolheu() ? r.codigo : 0;
}
