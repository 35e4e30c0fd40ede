#pragma once
// The question a registration screen asks when a typed code lies beyond the
// sequence the system controls.
#include <QDialog>

class QPushButton;

class Tfrmselecao_cadastro_novo : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmselecao_cadastro_novo(QWidget* parent = nullptr);
    QPushButton* btnSim;
    QPushButton* btnNao;
};

// Asks the question; true (QuantidadeCopias 1) keeps the typed code.
bool PerguntarCadastroNovo();
