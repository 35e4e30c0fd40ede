#pragma once
// What the lookups of the fiscal tables share: how each one starts when
// shown, the first characters of blob descriptions, and the filters callers
// hand over (always bound values, never SQL text).
#include "frames/consulta_base.h"
#include "frames/protocolo_pesquisa.h"

#include <functional>

// A lookup of the fiscal tables: the shared lookup frame plus the order it
// starts in.
class TfrmConsultaFiscal : public TfrmConsultaBase {
    Q_OBJECT
public:
    struct Inicio {
        // The order shown first: -1 the code order, 0 the first declared one.
        std::function<int()> ordem;
        // In the code order the list starts at CodigoSelecionado.
        bool noCodigoSelecionado = false;
        // The list starts at the first row whatever TextoPesquisa holds.
        bool doComeco = false;
    };

    TfrmConsultaFiscal(const QString& nomeFormulario, DeclaracaoConsulta declaracao, Inicio inicio,
                       QWidget* parent = nullptr);

    static Inicio sempre(int ordem);
    // The code order when ModoPesquisa is modoCodigo, else the first order.
    static Inicio peloModo(const QString& modoCodigo, bool noCodigoSelecionado = false);
    // The code order unless ModoPesquisa is modoDescricao.
    static Inicio descricaoSomenteNoModo(const QString& modoDescricao, bool noCodigoSelecionado = false);
    // The integer-code lookups: "n" at TextoPesquisa by description,
    // anything else at CodigoSelecionado by code.
    static Inicio descricaoOuCodigoSelecionado() { return descricaoSomenteNoModo(QStringLiteral("n"), true); }

protected:
    void screenShown() override;

private:
    Inicio inicio_;
};

// Text columns of the grid: a blob's first characters as VARCHAR.
QString PrimeirosCaracteres(const QString& coluna, int tamanho);
// The same with every line break turned into one blank (one grid line).
QString PrimeirosCaracteresEmUmaLinha(const QString& coluna, int tamanho);
// How many characters of a blob description order and slide the window.
inline constexpr int TamanhoOrdemDescricao = 250;

// The two columns every text-code table lookup shows.
ColunaConsulta ColunaCadastro(const QString& titulo = QStringLiteral("Cadastro"));

// Caller filters.
// Legal texts of one kind ("Venda" or "Compra").
FiltroPesquisaEstruturado FiltroLegislacao(const QString& tipoLancamento);
// CESTs that IT_CEST lists for an NCM or one of its leading parts.
FiltroPesquisaEstruturado FiltroCestPorNcm(const QString& ncm);
// Relief reasons allowed for an item's ICMS code ("020": CST 20).
FiltroPesquisaEstruturado FiltroMotivoPorTributo(const QString& tributoIcms);

// Declarations the lookups start from.
// Integer code and description of a table shared by all companies, with the
// box "Ordenar pela Descrição" and inactive rows hidden until F5;
// nadaEscolhido -1 where 0 is one of the codes.
DeclaracaoConsulta DeclaracaoCodigoDescricao(const QString& titulo, const QString& tabela,
                                             const QString& tituloDescricao, int nadaEscolhido = 0);
// Text code and description (tax codes, states, models): the answer is the
// code in TextoPesquisa.
DeclaracaoConsulta DeclaracaoCodigoTexto(const QString& titulo, const QString& tabela, const QString& tituloDescricao,
                                         bool porEmpresa);
// Text code and a blob description on the sliding window: the grid shows the
// description's first tamanhoExibido characters as DESCRICAO_VARCHAR; boxes
// "Consultar pela Descrição ( F2 )" and "Listar os Inativos ( F7 )".
DeclaracaoConsulta DeclaracaoDescricaoLonga(const QString& titulo, const QString& tabela, const QString& tituloCodigo,
                                            const QString& tituloDescricao, int tamanhoExibido);
