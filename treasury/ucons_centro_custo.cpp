/*
 * Configures the CENTRO_CUSTO lookup and its opening state. The declaration gives the base class
 * the columns, the single description order, the keys and a condition on the kind. The screen then
 * forces that order before the base shows itself, and drops the search text afterwards.
 */
#include "treasury/ucons_centro_custo.h"

#include "frames/protocolo_pesquisa.h"

#include <QCheckBox>

DeclaracaoConsulta Tfrmcons_centro_custo::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta do Centro de Custo...");
    d.tabela = QStringLiteral("CENTRO_CUSTO");
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 60, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Centro de Custo"), 380}};
    OrdemConsulta descricao{QStringLiteral("DESCRICAO"), QStringLiteral("Ordenar pela Descrição  ( F2 ) "), Qt::Key_F2,
                            QStringLiteral("n")};
    descricao.teclaAlterna = true;
    d.ordens = {descricao};
    d.temInativo = true;
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F7 )");
    d.teclaInativos = Qt::Key_F7;
    d.leFiltro = true;
    d.contemComLike = true;
    d.ordenaPeloTitulo = true;
    d.asteriscoPesquisa = false; // a letter or a digit starts the typed search
    // A kind handed by the caller: only the centres of that kind.
    d.condicoes = [] {
        // FiltroPesquisa is read when the condition is evaluated, not when the declaration is
        // built, so a later change of kind still counts. A blank kind adds no SQL, and any other
        // travels as a bound value.
        CondicoesConsulta c;
        const QString tipo = FiltroPesquisa.tipo.trimmed();
        if (!tipo.isEmpty()) {
            c.sql = QStringLiteral(" AND TIPO = :TIPO_CENTRO");
            c.valores.insert(QStringLiteral("TIPO_CENTRO"), tipo);
        }
        return c;
    };
    return d;
}

// The public names are aliases of widgets the base constructor has already created, so they can be
// initialised here but own nothing new.
Tfrmcons_centro_custo::Tfrmcons_centro_custo(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_centro_custo"), declaracao(), parent),
      DBGrid1(grade), cbordem(caixasOrdem.value(0)), cbinativo(ckInativos), btnnovo(btnNovo)
{
}

Tfrmcons_centro_custo::Tfrmcons_centro_custo(const db::Database& banco, QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_centro_custo"), declaracao(), banco, parent),
      DBGrid1(grade), cbordem(caixasOrdem.value(0)), cbinativo(ckInativos), btnnovo(btnNovo)
{
}

void Tfrmcons_centro_custo::screenShown()
{
    // Always the description order first, from the text the caller handed.
    cbordem->setChecked(true);
    // The order has to be in place before the base runs.
    janela().definirOrdem(0);
    TfrmConsultaBase::screenShown();
    // Clearing any earlier would lose the caller's text, and leaving it would carry it into the
    // next lookup.
    TextoPesquisa.clear();
}
