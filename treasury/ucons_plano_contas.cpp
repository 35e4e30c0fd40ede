#include "treasury/ucons_plano_contas.h"

#include "frames/formularios.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "treasury/plano_contas_codigo.h"

#include <QCheckBox>
#include <QTableView>

namespace {

const QString colunaReduzido = QStringLiteral("CODIGO_REDUZIDO");
const QString colunaGrupo = QStringLiteral("CODIGO_GRUPO");

int indiceOrdem(const QList<OrdemConsulta>& ordens, const QString& coluna)
{
    for (int i = 0; i < ordens.size(); ++i)
        if (ordens[i].coluna == coluna)
            return i;
    return -1;
}

} // namespace

DeclaracaoConsulta Tfrmcons_plano_contas::declaracao()
{
    if (dm)
        dm->AbrirParametrosEmpresa();
    const bool reduzido = ParametroAtivo(QStringLiteral("USA_COD_REDUZIDO_PLANO_CONTAS"));
    const bool centroCusto = ParametroAtivo(QStringLiteral("USA_CENTRO_CUSTO_FINANCEIRO"));

    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta do Plano de Contas...");
    d.tabela = QStringLiteral("PLANO_CONTAS");
    d.apelido = QStringLiteral("PC");
    d.juncoes = QStringLiteral(" LEFT JOIN CENTRO_CUSTO CC ON CC.EMPRESA = PC.EMPRESA AND CC.CADASTRO = PC.CENTRO_CUSTO");
    d.colunasJuncao = {{QStringLiteral("DESCRICAO_CENTRO_CUSTO"), QStringLiteral("CC.DESCRICAO")}};
    d.chaveTexto = true;
    d.tamanhoPesquisaCodigo = 20;
    d.modoCodigo = QStringLiteral("plano_contas");
    d.ordemInicialDescricao = false;
    d.ordenaPeloTitulo = true;
    d.contemComLike = true;
    d.leFiltro = false; // the caller's kind comes in FiltroPesquisa.tipo
    // The description widens by what the hidden columns leave.
    int larguraDescricao = 300;
    if (!centroCusto)
        larguraDescricao += 181;
    if (!reduzido)
        larguraDescricao += 91;
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Plano de Contas"), 110},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Plano de Contas"), larguraDescricao},
                 {QStringLiteral("TIPO"), QStringLiteral("Nível"), 70, Qt::AlignCenter},
                 {QStringLiteral("TIPO_LANCAMENTO_FINANCEIRO"), QStringLiteral("Lancto Financeiro"), 100}};
    if (centroCusto)
        d.colunas.append({QStringLiteral("DESCRICAO_CENTRO_CUSTO"), QStringLiteral("Centro de Custo"), 180});
    if (reduzido)
        d.colunas.append({colunaReduzido, QStringLiteral("Cód. Reduzido"), 90});
    d.colunas.append({colunaGrupo, QStringLiteral("Cód. Grupo"), 70, Qt::AlignRight | Qt::AlignVCenter});

    OrdemConsulta descricao{QStringLiteral("DESCRICAO"), QStringLiteral("Ordenar pela Descrição  ( F2 ) "), Qt::Key_F2,
                            QStringLiteral("n")};
    descricao.teclaAlterna = true;
    d.ordens = {descricao};
    if (reduzido) {
        OrdemConsulta o{colunaReduzido, QStringLiteral("Ordenar pelo Código Reduzido ( F3 )"), Qt::Key_F3,
                        QStringLiteral("n")};
        o.teclaAlterna = true;
        d.ordens.append(o);
    }
    OrdemConsulta grupo{colunaGrupo, QStringLiteral("Ordenar pelo Código de Grupo ( F4 )"), Qt::Key_F4,
                        QStringLiteral("s")};
    grupo.teclaAlterna = true;
    grupo.rotulo = QStringLiteral("Cód. Grupo");
    d.ordens.append(grupo);
    d.temInativo = true;
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F7 )");
    d.teclaInativos = Qt::Key_F7;

    // A digit searches the group order while it is in force, any other key
    // leaves it for the description; the reduced-code order keeps what is
    // typed; elsewhere a digit searches the code, anything else the description.
    const int ordemReduzido = indiceOrdem(d.ordens, colunaReduzido);
    const int ordemGrupo = indiceOrdem(d.ordens, colunaGrupo);
    d.ordemAoDigitar = [ordemReduzido, ordemGrupo](int ordem, QChar tecla) {
        if (ordem == ordemGrupo)
            return tecla.isDigit() ? ordemGrupo : 0;
        if (ordemReduzido >= 0 && ordem == ordemReduzido)
            return ordemReduzido;
        return tecla.isDigit() ? -1 : 0;
    };
    d.condicoes = [] {
        // The caller's kind, as a code typed in its field is held to it.
        CondicoesConsulta c = CondicoesFiltroCadastro(cadastros::planoContas(), FiltroPesquisa);
        if (!PlanoContasSelecionado.trimmed().isEmpty()) {
            c.sql += QStringLiteral(" AND PC.CADASTRO BETWEEN :PLANO_CONTAS_INICIAL AND :PLANO_CONTAS_FINAL");
            c.valores.insert(QStringLiteral("PLANO_CONTAS_INICIAL"), PlanoContasInicial);
            c.valores.insert(QStringLiteral("PLANO_CONTAS_FINAL"), PlanoContasFinal);
        }
        return c;
    };
    return d;
}

Tfrmcons_plano_contas::Tfrmcons_plano_contas(QWidget* parent)
    : Tfrmcons_plano_contas(dm->Interbase, parent)
{
}

Tfrmcons_plano_contas::Tfrmcons_plano_contas(const db::Database& banco, QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_plano_contas"), declaracao(), banco, parent), DBGrid1(grade),
      cbordem(caixasOrdem.value(0)),
      cbcodigo_reduzido(caixasOrdem.value(indiceOrdem(janela().declaracao().ordens, colunaReduzido), nullptr)),
      cbcodigo_grupo(caixasOrdem.value(indiceOrdem(janela().declaracao().ordens, colunaGrupo))),
      cbinativo(ckInativos), btnnovo(btnNovo)
{
}

void Tfrmcons_plano_contas::screenShown()
{
    // Opens in the code order on the first account; what the caller handed
    // in TextoPesquisa is no search.
    for (QCheckBox* caixa : caixasOrdem)
        caixa->setChecked(false);
    janela().definirOrdem(-1);
    TextoPesquisa.clear();
    TfrmConsultaBase::screenShown();
}

RespostaPesquisa PesquisarPlanoContas(const PedidoPlanoContas& pedido, const std::function<void()>& mostrar)
{
    // The range lives for this call only: a later lookup without one lists
    // every account.
    struct Faixa {
        explicit Faixa(const QString& conta)
        {
            const QString c = conta.trimmed().isEmpty() ? QString() : CompletarCodigoPlanoContas(conta);
            PlanoContasSelecionado = c;
            PlanoContasInicial = c;
            PlanoContasFinal = c.isEmpty() ? QString() : LimiteSubarvorePlanoContas(c);
        }
        ~Faixa()
        {
            PlanoContasSelecionado.clear();
            PlanoContasInicial.clear();
            PlanoContasFinal.clear();
        }
    } faixa(pedido.subarvore);

    PedidoPesquisa p;
    p.texto = pedido.texto;
    p.modo = QStringLiteral("s");
    p.indiceNome = QStringLiteral("IDXDESCRICAO_PLANO_CONTAS");
    p.permiteNovo = pedido.permiteNovo;
    p.filtro.tipo = pedido.tipoLancamento;
    RespostaPesquisa r = Pesquisar(p, mostrar ? mostrar : [] {
        AbrirFormulario(QStringLiteral("Tfrmcons_plano_contas"), nullptr, true);
    });
    const QString codigo = r.texto.trimmed();
    r.texto = codigo.size() >= 1 && codigo.size() <= 20 ? r.texto : QString();
    return r;
}
