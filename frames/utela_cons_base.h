#pragma once
// The three table lookups many small lookups derive from: code/description,
// name/trade name (inactive rows hidden until asked for) and movements by
// number, description or date. Each is the shared lookup frame with its own
// declaration; the orders follow the index globals the caller sets
// (IndicePesquisaNome, IndicePesquisaAlternativo, IndicePesquisaData).
#include "frames/consulta_base.h"

// The column an index name of the form "IDX" + column + "_" + table orders
// by; padrao when the name does not follow that form.
QString ColunaDoIndice(const QString& indice, const QString& tabela, const QString& padrao);

class TfrmTela_Cons_Nome : public TfrmConsultaBase {
    Q_OBJECT
public:
    // Over tabela (EMPRESA, CADASTRO, DESCRICAO); a subclass changes the
    // titles and widths before building the screen.
    static DeclaracaoConsulta declaracaoTabela(const QString& tabela);

    TfrmTela_Cons_Nome(const QString& nomeFormulario, DeclaracaoConsulta declaracao, QWidget* parent = nullptr);
    TfrmTela_Cons_Nome(const QString& nomeFormulario, DeclaracaoConsulta declaracao, const db::Database& banco,
                       QWidget* parent = nullptr);

    QTableView* DBGrid1;
    QCheckBox* cbordem;
    QPushButton* btnnovo;

protected:
    void screenShown() override;
};

class Tfrmtela_cons_nome_fantasia : public TfrmConsultaBase {
    Q_OBJECT
public:
    // Over tabela (EMPRESA, CADASTRO, NOME, FANTASIA, INATIVO).
    static DeclaracaoConsulta declaracaoTabela(const QString& tabela);

    Tfrmtela_cons_nome_fantasia(const QString& nomeFormulario, DeclaracaoConsulta declaracao,
                                QWidget* parent = nullptr);
    Tfrmtela_cons_nome_fantasia(const QString& nomeFormulario, DeclaracaoConsulta declaracao,
                                const db::Database& banco, QWidget* parent = nullptr);

    QTableView* DBGrid1;
    QCheckBox* cbordem;
    QCheckBox* cbfantasia;
    QCheckBox* cbinativo;
    QPushButton* btnnovo;

protected:
    void screenShown() override;
};

class TfrmTela_Cons_Mov_Data : public TfrmConsultaBase {
    Q_OBJECT
public:
    // Over tabela (EMPRESA, NUMERO, DESCRICAO, EMISSAO); answers NUMERO.
    static DeclaracaoConsulta declaracaoTabela(const QString& tabela);

    TfrmTela_Cons_Mov_Data(const QString& nomeFormulario, DeclaracaoConsulta declaracao, QWidget* parent = nullptr);
    TfrmTela_Cons_Mov_Data(const QString& nomeFormulario, DeclaracaoConsulta declaracao, const db::Database& banco,
                           QWidget* parent = nullptr);

    QTableView* DBGrid1;
    QCheckBox* cbdescricao;
    QCheckBox* cbdata;

protected:
    void screenShown() override;
};
